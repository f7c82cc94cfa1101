// Hostile and unusual input to the database layer: every failure is a DbError, never a crash, a
// hang, another exception type or a transaction left open.
#include "platform/db/SampleCatalogue.h"

#include "platform/db/JetSql.h"

#include <functional>

using namespace platform::db;

namespace {

// Runs f and reports what escaped: "" for nothing, the DbError number, or "other".
template <typename F> QString outcome(F &&f) {
    // Calls f exactly once. DbError is caught first, so it is reported by its number even if it
    // also derives from std::exception. Any other escape starts with "other", which never passes
    // the callers' checks for an empty result or a leading digit.
    try {
        f();
        // An empty string means nothing was thrown. Callers tell it apart from a DbError by
        // isEmpty() before they look at the first character.
        return QString();
    } catch (const DbError &e) {
        return QString::number(e.number());
    } catch (const std::exception &e) {
        return QStringLiteral("other: ") + QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("other");
    }
}

// The parser recursed once per "(", Not or sign without a bound (a stack overflow), and each link
// of a long operator chain copied the text built so far (minutes for a pasted chain).
TEST_F(SampleDbTest, DeeplyNestedFilterTextFailsCleanly) {
    // Each text nests 100000 levels: deepParens is "((…(Artist = "x")…))", with 100000 parentheses
    // on each side.
    const QString deepParens = QString(100000, u'(') + QStringLiteral("Artist = \"x\"") + QString(100000, u')');
    const QString deepNots = QStringLiteral("Not ").repeated(100000) + QStringLiteral("Artist = \"x\"");
    const QString deepMinus = QStringLiteral("Year = ") + QString(100000, u'-') + QStringLiteral("1");
    const QString deepCalls = QStringLiteral("UCase(").repeated(50000) + QStringLiteral("Artist") +
                              QString(50000, u')') + QStringLiteral(" = \"x\"");
    // Only opening parentheses, with no operand inside. The parser must give up as cleanly here as
    // on the balanced forms, without descending to the end.
    const QString openOnly = QString(100000, u'(');
    // Each text goes through three entry points: the bare expression translator, findFirst on an
    // open recordset, and the WHERE clause of a full SELECT. All three must report exactly 3075.
    for (const QString &text : {deepParens, deepNots, deepMinus, deepCalls, openOnly}) {
        EXPECT_EQ(outcome([&] { jet::translateExpression(text); }), QStringLiteral("3075"));
        // A fresh recordset for each text, so a failed findFirst on one text leaves no position or
        // state behind for the next.
        auto rs = open(QStringLiteral("qryContacts"));
        EXPECT_EQ(outcome([&] { rs->findFirst(text); }), QStringLiteral("3075"));
        EXPECT_EQ(outcome([&] { open(QStringLiteral("SELECT * FROM tblContacts WHERE ") + text); }),
                  QStringLiteral("3075"));
    }
    // Long flat chains are no recursion for the parser; SQLite's own limits come back as DbError.
    const QString longOr = QStringLiteral("Year = 1 OR ").repeated(100000) + QStringLiteral("Year = 2");
    const QString longIn = QStringLiteral("Year IN (") + QStringLiteral("1, ").repeated(100000) + QStringLiteral("2)");
    const QString longCat = QStringLiteral("Artist & ").repeated(100000) + QStringLiteral("Artist = \"x\"");
    for (const QString &text : {longOr, longIn, longCat}) {
        // recordCount() makes the statement do more than open. For these flat chains, success and
        // a DbError both pass, because whether SQLite's own limits are reached is left to the
        // engine; only a non-DbError fails.
        const QString r =
            outcome([&] { open(QStringLiteral("SELECT * FROM tblContacts WHERE ") + text)->recordCount(); });
        EXPECT_TRUE(r.isEmpty() || r.front().isDigit()) << r.toStdString();
    }
    // Unclosed parentheses in the FROM clause, rather than in a condition, must also stop with
    // 3075.
    const QString deepFrom = QStringLiteral("SELECT * FROM ") + QString(100000, u'(') + QStringLiteral("tblContacts");
    EXPECT_EQ(outcome([&] { open(deepFrom); }), QStringLiteral("3075"));
    // 20000 nested subqueries that are never closed. Each level is a whole "(SELECT * FROM "
    // prefix, not a single character.
    const QString deepSub = QStringLiteral("SELECT * FROM ") + QStringLiteral("(SELECT * FROM ").repeated(20000) +
                            QStringLiteral("tblContacts");
    EXPECT_EQ(outcome([&] { open(deepSub); }), QStringLiteral("3075"));
    // Saved queries that name each other in a circle.
    db->createQueryDef(QStringLiteral("qA"), QStringLiteral("SELECT * FROM qB"));
    db->createQueryDef(QStringLiteral("qB"), QStringLiteral("SELECT * FROM qA"));
    db->createQueryDef(QStringLiteral("qSelf"), QStringLiteral("SELECT * FROM qSelf"));
    // Unlike the flat chains, success does not pass here: opening a circular query must raise a
    // DbError. qA reaches the circle through qB, and qSelf names itself.
    for (const char *name : {"qA", "qSelf"}) {
        const QString r = outcome([&] { open(QLatin1String(name))->recordCount(); });
        EXPECT_TRUE(!r.isEmpty() && r.front().isDigit()) << r.toStdString();
    }
    // Moderate nesting still works.
    auto rs = open(QStringLiteral("SELECT * FROM tblContacts WHERE ") + QString(50, u'(') +
                   QStringLiteral("Artist = \"queen\"") + QString(50, u')'));
    EXPECT_EQ(rs->recordCount(), 3);
}

// Caught: a Like pattern of many unclosed "[" compiled in quadratic time; counts and day numbers
// beyond range were converted with undefined behaviour; (-2^63) \ -1 and Mod -1 trapped the CPU.
TEST_F(SampleDbTest, HostileTextIsOneExpressionOrAClearError) {
    // A single string literal of 2,000,000 characters.
    const QString huge = QStringLiteral("Artist = \"") + QString(2000000, u'a') + u'"';
    const QStringList texts{
        huge,
        QStringLiteral("Artist = \"x\"; DROP TABLE tblContacts"),
        QStringLiteral("Artist = \"x\" ; DELETE FROM tblContacts"),
        QStringLiteral("Artist = 'x') OR (1=1"),
        QStringLiteral("Artist = \"x"),
        QStringLiteral("[Artist"),
        QStringLiteral("#2020-13-45#"),
        QString::fromUtf16(u"Artist = \"\0\"", 12),
        QStringLiteral("Artist Like \"[\""),
        QStringLiteral("Artist Like \"[!\""),
        QStringLiteral("Artist Like \"[z-a]\""),
        QStringLiteral("Year = 1e999999"),
        QStringLiteral("Year = 99999999999999999999999999999"),
        QStringLiteral("[a]]"),
        QStringLiteral("Artist = \"x\" --"),
        QStringLiteral("Artist = \"x\" /* c */"),
        QStringLiteral("Artist IN ()"),
        QStringLiteral("Mid(Artist, -1, 2) = \"x\""),
        QStringLiteral("Left(Artist, -1) = \"x\""),
        QStringLiteral("Right(Artist, -5) = \"x\""),
        QStringLiteral("Mid(Artist, 0) = \"x\""),
        QStringLiteral("InStr(0, Artist, \"x\") > 0"),
        QStringLiteral("Format(Year, \"") + QString(100000, u'0') + QStringLiteral("\") = \"x\""),
        QStringLiteral("Space(2000000000) = \"x\""),
        QStringLiteral("String(2000000000, \"x\") = \"x\""),
        QStringLiteral("Year \\ 0 = 1"),
        QStringLiteral("Year Mod 0 = 1"),
        QStringLiteral("Year / 0 = 1"),
        QStringLiteral("Val(\"") + QString(100000, u'9') + QStringLiteral("\") = 1"),
        QStringLiteral("Year ^ 100000 = 1"),
        QStringLiteral("Left(Artist, 1e300) = \"x\""),
        QStringLiteral("Mid(Artist, 1e300, 1e300) = \"x\""),
        QStringLiteral("InStr(1e300, Artist, \"x\") > 0"),
        QStringLiteral("Year(1e300) = 1"),
        QStringLiteral("Format(1e300, \"yyyy\") = \"x\""),
        QStringLiteral("Format(-1e300, \"dd/mm/yyyy\") = \"x\""),
        QStringLiteral("-9223372036854775807 - 1 \\ -1 = 1"),
        QStringLiteral("(-9223372036854775807 - 1) Mod -1 = 1"),
        QStringLiteral("1e300 Mod 7 = 1"),
        QStringLiteral("Artist Like \"") + QStringLiteral("*a").repeated(5000) + QStringLiteral("\""),
        QStringLiteral("Artist Like \"") + QString(100000, u'[') + QStringLiteral("\""),
    };
    // Every text takes three paths: findFirst, SELECT … WHERE and DELETE … WHERE. For each path,
    // success or a DbError is accepted.
    for (const QString &t : texts) {
        // Only the first 60 characters go into the trace, so a failure on the 2,000,000-character
        // text stays readable.
        SCOPED_TRACE(t.left(60).toStdString());
        auto rs = open(QStringLiteral("qryContacts"));
        const QString r = outcome([&] { rs->findFirst(t); });
        EXPECT_TRUE(r.isEmpty() || r.front().isDigit()) << r.toStdString();
        const QString r2 =
            outcome([&] { open(QStringLiteral("SELECT * FROM qryContacts WHERE ") + t)->recordCount(); });
        EXPECT_TRUE(r2.isEmpty() || r2.front().isDigit()) << r2.toStdString();
        // A DELETE that succeeds may remove rows. Only the existence of the table is checked at
        // the end, which is enough to show that no "; DROP TABLE" tail ran.
        const QString r3 = outcome([&] { db->execute(QStringLiteral("DELETE FROM tblContacts WHERE ") + t); });
        EXPECT_TRUE(r3.isEmpty() || r3.front().isDigit()) << r3.toStdString();
        // Checked after every text, so a DELETE that fails part way through cannot leave a
        // transaction open for the next one.
        EXPECT_FALSE(db->inTransaction());
    }
    // The table is still listed in sqlite_master. So neither text carrying a second statement ran
    // that statement.
    EXPECT_EQ(raw(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'tblContacts'")),
              QStringLiteral("1"));
}

// A filter's record source holds the user's text between parentheses and may end in the user's
// own order: a second statement in either place is refused as a bad expression, and nothing runs.
TEST_F(SampleDbTest, FilterSourcesCarryNoSecondStatement) {
    // Each source wraps the user's text in "Where (…)" and may end in an Order By. The last three
    // sources carry no second statement but are still malformed (a comment tail, an unknown sort
    // column, empty parentheses).
    const QString sources[] = {
        QStringLiteral(
            "Select distinctrow * from  tblContacts Where  (1=1) ; DELETE FROM tblContacts ; --)  Order By SongName"),
        QStringLiteral("Select distinctrow * from  qryContacts Where  (1=1) ; DELETE FROM tblContacts ; --)  And  "
                       "CategoryNumber = 1  Order By SongName"),
        QStringLiteral(
            "Select distinctrow * from  tblContacts Where  (Artist = \"Queen\")  order by Year; drop table tblSettings"),
        QStringLiteral("Select distinctrow * from  qryContacts Where  (Artist = \"Queen\")  And  CategoryNumber = 1  "
                       "order by Year; drop table tblSettings"),
        QStringLiteral("Select distinctrow * from  tblContacts Where  (Artist = \"Queen\")  order by Year /* x */"),
        QStringLiteral("Select distinctrow * from  tblContacts Where  (Artist = \"Queen\")  order by Singer"),
        QStringLiteral("Select distinctrow * from  tblContacts Where  ()  Order By SongName"),
    };
    // In this loop every source must fail: an empty result counts as a failure here, and only 3075
    // or 3061 is accepted.
    for (const QString &sql : sources) {
        SCOPED_TRACE(sql.toStdString());
        const QString r = outcome([&] { open(sql)->recordCount(); });
        EXPECT_TRUE(r == QLatin1String("3075") || r == QLatin1String("3061")) << r.toStdString();
    }
    // The row count is unchanged, so no DELETE ran. tblSettings still exists, so no DROP ran.
    EXPECT_EQ(raw(QStringLiteral("SELECT count(*) FROM tblContacts")), QString::number(sample::kSongCount));
    EXPECT_EQ(raw(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'tblSettings'")),
              QStringLiteral("1"));
}

// Positions, ordinals and bookmarks out of range from a caller: a DbError, never a crash.
TEST_F(SampleDbTest, OutOfRangeArgumentsAreDbErrors) {
    // Both a saved query and a plain table are tried, each with every recordset type that applies
    // to it.
    for (const QString &source : {QStringLiteral("qryContacts"), QStringLiteral("tblContacts")}) {
        for (const RecordsetType type : {RecordsetType::Table, RecordsetType::Dynaset, RecordsetType::Snapshot}) {
            // The Table type is opened only on the table itself, never on the saved query.
            if (type == RecordsetType::Table && source != QLatin1String("tblContacts"))
                continue;
            SCOPED_TRACE(source.toStdString() + " " + std::to_string(int(type)));
            auto rs = open(source, type);
            // All calls share rs and run in order, so state carries from one to the next. The edit
            // begun in one lambda may still be pending when setValue throws; the following lambda
            // cancels it before trying its own setValue.
            const std::vector<std::function<void()>> calls{
                [&] { rs->value(-1); },
                [&] { rs->value(100000); },
                [&] { rs->fieldName(-1); },
                [&] { rs->fieldName(100000); },
                [&] { rs->valueAt(-5, 0); },
                [&] { rs->valueAt(100000, 0); },
                [&] { rs->valueAt(0, 100000); },
                [&] { rs->bookmarkAt(-1); },
                [&] { rs->bookmarkAt(100000); },
                [&] { rs->setBookmark(QByteArray("garbage")); },
                [&] { rs->setBookmark(QByteArray()); },
                [&] { rs->positionOf(QByteArray("\xff\x00\x01", 3)); },
                [&] { rs->setAbsolutePosition(-3); },
                [&] { rs->setAbsolutePosition(100000); },
                [&] { rs->move(2000000000); },
                [&] { rs->move(-2000000000); },
                [&] { rs->setValue(-1, 1); },
                [&] {
                    rs->edit();
                    rs->setValue(100000, 1);
                },
                [&] {
                    rs->cancelUpdate();
                    rs->setValue(QStringLiteral("NoSuchField"), 1);
                },
                [&] {
                    // Writing 100 letters into Year and calling update() may succeed or fail,
                    // depending on how the field takes text. Either way the result must be empty
                    // or a DbError.
                    rs->moveFirst();
                    rs->edit();
                    rs->setValue(QStringLiteral("Year"), QString(100, u'x'));
                    rs->update();
                },
                [&] { rs->cancelUpdate(); },
                [&] { rs->seek(QStringLiteral("="), {1}); },
                [&] { rs->setIndex(QStringLiteral("NoSuchIndex")); },
                [&] { rs->findFirst(QString()); },
                [&] { rs->findNext(QStringLiteral(";")); },
            };
            // The failing call's index is printed, because the lambdas have no names.
            for (size_t i = 0; i < calls.size(); ++i) {
                const QString r = outcome(calls[i]);
                EXPECT_TRUE(r.isEmpty() || r.front().isDigit()) << i << ": " << r.toStdString();
            }
            // No transaction may be left open after the whole sequence, including the failed
            // updates.
            EXPECT_FALSE(db->inTransaction());
        }
    }
    // The row count must be unchanged across every source and type. The update at the end of the
    // sequence can change a field but must never add or remove a row.
    EXPECT_EQ(raw(QStringLiteral("SELECT count(*) FROM tblContacts")), QString::number(sample::kSongCount));
}

// Descriptions showed the layer's own SQLite statement ("... (in: SELECT "tblContacts".rowid
// FROM ...)"); a condition beyond the engine's limits said nothing a user could act on.
TEST_F(SampleDbTest, ErrorDescriptionsLeaveTheStatementOutAndNameATooLongCondition) {
    // Catches only DbError; any other exception escapes and fails the test. Returns "number
    // description", or an empty string when nothing was thrown.
    const auto description = [](auto &&f) {
        try {
            f();
        } catch (const DbError &e) {
            return QString::number(e.number()) + u' ' + e.description();
        }
        return QString();
    };
    // Space(2000000000) asks for a text of two billion characters. Both the SQL path and findFirst
    // must turn this into the same out-of-memory message.
    const QString longText = QStringLiteral("Len(Space(2000000000)) > 0");
    EXPECT_EQ(description([&] { open(QStringLiteral("SELECT * FROM tblContacts WHERE ") + longText)->recordCount(); }),
              QStringLiteral("3000 Out of memory: the text asked for is too long."));
    auto rs = open(QStringLiteral("tblContacts"));
    EXPECT_EQ(description([&] { rs->findFirst(longText); }),
              QStringLiteral("3000 Out of memory: the text asked for is too long."));
    // Beyond the terms one chain may join, and beyond the engine's expression depth.
    const auto chain = [](int terms) {
        // chain(n) joins n terms: n-1 copies of "Year = 1 Or " and a final "Year = 2". For
        // example, chain(3) is "Year = 1 Or Year = 1 Or Year = 2".
        return QStringLiteral("Year = 1 Or ").repeated(terms - 1) + QStringLiteral("Year = 2");
    };
    // Short chains nested in one another: no chain is long, the tree is deep.
    QString nested = QStringLiteral("Year = 2");
    // Each level wraps the previous text as chain(7) + " Or (" + nested + ")". After 180 levels
    // the condition has 180×7+1 = 1261 terms, nested 180 deep, while no single chain is longer
    // than 7 terms.
    for (int level = 0; level < 180; ++level)
        nested = chain(7) + QStringLiteral(" Or (") + nested + u')';
    // Puts the condition after WHERE on tblContacts and returns the described error, or an empty
    // string when it succeeds.
    const auto count = [&](const QString &condition) {
        const QString sql = QStringLiteral("SELECT * FROM tblContacts WHERE ") + condition;
        return description([&] { open(sql)->recordCount(); });
    };
    for (const QString &condition : {chain(1000), chain(1001), chain(5000), nested}) {
        EXPECT_EQ(count(condition), QStringLiteral("3360 The condition is too long (more than about 1,000 terms)."))
            << condition.size();
    }
    // 999 terms run without error.
    EXPECT_EQ(count(chain(999)), QString());
}

} // namespace
