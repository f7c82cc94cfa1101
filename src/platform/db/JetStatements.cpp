// The statements of the Jet SQL translator's parser: SELECT with its FROM clause, DELETE, UPDATE
// and INSERT, and the saved queries they expand.
#include "platform/db/JetParser.h"

#include "platform/db/DbError.h"

namespace platform::db::jet::parsing {

QString Parser::statement() {
    QString out;
    if (isKw(0, "SELECT")) {
        out = select(nullptr).sql;
    } else if (isKw(0, "DELETE")) {
        out = deleteStatement();
    } else if (isKw(0, "UPDATE")) {
        out = updateStatement();
    } else if (isKw(0, "INSERT")) {
        out = insertStatement();
    } else if ((peek().type == Tok::Ident || peek().type == Tok::QIdent) &&
               (peek(1).type == Tok::End || (isOp(1, ";") && peek(2).type == Tok::End))) {
        // A saved query or a table named alone.
        const QString name = next().text;
        if (auto sel = expandSaved(name, /*mustSelect=*/false))
            out = *sel;
        else
            out = QStringLiteral("SELECT * FROM ") + sqlName(name);
    } else {
        fail(QStringLiteral("expected SELECT, INSERT, UPDATE or DELETE"), src_);
    }
    finish();
    return out;
}

SelectResult Parser::selectStatement() {
    if (!isKw(0, "SELECT"))
        fail(QStringLiteral("expected SELECT"), src_);
    SelectResult r = select(nullptr);
    finish();
    return r;
}

QString Parser::expressionOnly() {
    if (peek().type == Tok::End)
        fail(QStringLiteral("missing expression"), src_);
    const Ex e = expr(nullptr);
    if (peek().type != Tok::End)
        fail(stray(), src_);
    return e.sql;
}

QString Parser::nameToken() {
    const Token &t = peek();
    if (t.type == Tok::QIdent || (t.type == Tok::Ident && !isReserved(t.text)))
        return next().text;
    fail(QStringLiteral("expected a name %1").arg(where()), src_);
}

// --- saved queries --------------------------------------------------------------------
std::optional<QString> Parser::savedSql(const QString &name) {
    if (!shared_.lookup || !*shared_.lookup)
        return std::nullopt;
    return (*shared_.lookup)(name);
}

void Parser::enterSaved(const QString &name) {
    for (const QString &n : shared_.expanding)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            throw DbError(err::SyntaxError, QStringLiteral("Circular reference caused by saved query '%1'.").arg(name));
    if (shared_.expanding.size() >= MaxQueryDepth)
        throw DbError(err::SyntaxError, QStringLiteral("Saved queries nested too deeply at '%1'.").arg(name));
    shared_.expanding.push_back(name);
}

// A saved query named alone: its whole statement.
std::optional<QString> Parser::expandSaved(const QString &name, bool mustSelect) {
    const auto text = savedSql(name);
    if (!text)
        return std::nullopt;
    enterSaved(name);
    Parser inner(*text, shared_);
    QString out = mustSelect ? inner.selectStatement().sql : inner.statement();
    shared_.expanding.pop_back();
    return out;
}

// --- statements -----------------------------------------------------------------------
SelectResult Parser::select(const Scope *outer) {
    expectKw("SELECT");
    bool distinct = false, distinctRow = false;
    if (acceptKw("DISTINCTROW"))
        distinctRow = true;
    else if (acceptKw("DISTINCT"))
        distinct = true;
    else
        acceptKw("ALL");
    QString top; // Top n [Percent]
    bool topPercent = false;
    if (acceptKw("TOP")) {
        if (peek().type != Tok::Number || peek().text.toDouble() <= 0)
            fail(QStringLiteral("expected a number after Top %1").arg(where()), src_);
        top = next().text;
        topPercent = acceptKw("PERCENT");
        if (!topPercent && top.contains(u'.'))
            fail(QStringLiteral("Top needs a whole number"), src_);
    }

    // The FROM clause is read first so that names in the column list can be resolved
    // against the saved queries it expands.
    const size_t listStart = pos_;
    const size_t fromPos = fromPosition();

    Scope scope;
    scope.outer = outer;
    SelectResult res;
    QString from;
    size_t afterFrom = 0;
    if (fromPos) {
        pos_ = fromPos + 1;
        from = fromList(scope);
        afterFrom = pos_;
        pos_ = listStart;
    }
    for (const Source &s : scope.sources)
        res.innerTables.unite(s.innerTables);
    // The rows are the first table's (joined rows beside them): its key tells them apart.
    const Source *keyed =
        scope.sources.empty() || scope.sources.front().key.isEmpty() ? nullptr : &scope.sources.front();

    bool allTables = false;
    QSet<QString> tablesUsed;
    const QStringList items = columnList(scope, keyed, res, allTables, tablesUsed);
    if (fromPos && pos_ != fromPos)
        fail(stray(), src_);
    if (!fromPos && (allTables && items.contains(QStringLiteral("*"))))
        fail(QStringLiteral("missing FROM %1").arg(where()), src_);

    QString sql = QStringLiteral("SELECT ");
    // Distinct rows of the tables shown: their columns include their keys.
    const bool distinctOut = distinct || (distinctRow && scope.sources.size() > 1 && !allTables &&
                                          tablesUsed.size() < qsizetype(scope.sources.size()));
    if (distinctOut)
        sql += QStringLiteral("DISTINCT ");
    sql += items.join(QStringLiteral(", "));
    QString body; // FROM to HAVING, for Top's count
    if (fromPos) {
        pos_ = afterFrom;
        body += QStringLiteral(" FROM ") + from;
    }
    bool grouped = false;
    body += whereToHaving(scope, grouped);
    if (grouped)
        res.key.clear(); // a group is no row of the table
    sql += body;
    QString orderBy;
    if (isKw(0, "ORDER") && isKw(1, "BY")) {
        pos_ += 2;
        bool total = false;
        bool descending = false;
        orderBy = orderByList(scope, keyed, total, descending);
        sql += QStringLiteral(" ORDER BY ") + orderBy;
        // Rows that tie on every key come in the order they were added (the reverse after a
        // descending key), whatever plan the engine picks: a dynaset and a snapshot of one
        // SELECT, a filtered and an unfiltered view, list their ties alike. Top still counts
        // the ties of its last row, by the keys as written.
        if (keyed && !total && !grouped && (!distinctOut || !res.key.isEmpty()))
            sql += QStringLiteral(", ") + sqlName(keyed->alias) + u'.' + sqlName(keyed->key) +
                   (descending ? QStringLiteral(" DESC") : QString());
    }
    if (!top.isEmpty())
        sql += QStringLiteral(" LIMIT ") + topLimit(top, topPercent, body, orderBy);
    res.sql = sql;
    return res;
}

// The position of the FROM of the SELECT being read (0 when it has none): the first FROM outside
// parentheses, looking no further than the parenthesis that closes the SELECT.
size_t Parser::fromPosition() const {
    size_t fromPos = 0;
    int depth = 0;
    for (size_t i = pos_; i < toks_.size(); ++i) {
        const Token &t = toks_[i];
        if (t.type == Tok::Op && t.text == QLatin1String("("))
            ++depth;
        else if (t.type == Tok::Op && t.text == QLatin1String(")"))
            --depth;
        else if (depth == 0 && t.type == Tok::Ident &&
                 t.text.compare(QLatin1String("FROM"), Qt::CaseInsensitive) == 0) {
            fromPos = i;
            break;
        }
        if (depth < 0 || t.type == Tok::End)
            break;
    }
    return fromPos;
}

// Whether a column is the key of the rows (`keyed`: the first table, when it has one).
bool Parser::isKey(const Source *keyed, const Ex &e) {
    if (!keyed || !e.column || e.nameParts.last().compare(keyed->key, Qt::CaseInsensitive) != 0)
        return false;
    return e.nameParts.size() == 1 ||
           e.nameParts[e.nameParts.size() - 2].compare(keyed->alias, Qt::CaseInsensitive) == 0;
}

// The column list of a SELECT: its items as SQLite text. Names the columns show go to `res`
// (with the key's, when it shows the key); `allTables` tells whether it shows every table's
// columns, `tablesUsed` the tables whose columns it shows.
QStringList Parser::columnList(const Scope &scope, const Source *keyed, SelectResult &res, bool &allTables,
                               QSet<QString> &tablesUsed) {
    QStringList items;
    for (;;) {
        if (acceptOp("*")) {
            items << QStringLiteral("*");
            allTables = true;
            if (keyed)
                res.key = keyed->key;
        } else if (int k = starItemLength(); k > 0) {
            QStringList parts;
            for (int i = 0; i < k - 2; i += 2)
                parts << toks_[pos_ + size_t(i)].text;
            pos_ += size_t(k);
            parts = resolveQualifier(parts, scope);
            QStringList q;
            for (const QString &p : parts)
                q << sqlName(p);
            items << q.join(u'.') + QStringLiteral(".*");
            tablesUsed.insert(parts.last().toLower());
            if (keyed && parts.size() == 1 && parts.last().compare(keyed->alias, Qt::CaseInsensitive) == 0)
                res.key = keyed->key;
        } else {
            Ex e = expr(&scope);
            QString item = e.sql;
            QString name;
            if (e.column && e.nameParts.size() >= 2)
                tablesUsed.insert(e.nameParts[e.nameParts.size() - 2].toLower());
            else
                allTables = true;
            if (e.column)
                name = e.nameParts.last();
            const bool key = isKey(keyed, e);
            if (acceptKw("AS")) {
                name = nameToken();
                item += QStringLiteral(" AS ") + sqlName(name);
            }
            if (key)
                res.key = name;
            if (!name.isEmpty())
                res.explicitNames << name;
            items << item;
        }
        if (!acceptOp(","))
            break;
    }
    return items;
}

// WHERE, GROUP BY and HAVING as SQLite text; `grouped` tells whether there was a GROUP BY.
QString Parser::whereToHaving(const Scope &scope, bool &grouped) {
    QString body;
    if (acceptKw("WHERE"))
        body += QStringLiteral(" WHERE ") + expr(&scope).sql;
    if (isKw(0, "GROUP") && isKw(1, "BY")) {
        pos_ += 2;
        QStringList g;
        do
            g << expr(&scope).sql;
        while (acceptOp(","));
        body += QStringLiteral(" GROUP BY ") + g.join(QStringLiteral(", "));
        grouped = true;
    }
    if (acceptKw("HAVING"))
        body += QStringLiteral(" HAVING ") + expr(&scope).sql;
    return body;
}

// The keys after ORDER BY as SQLite text; `total` tells whether one of them is the key of the
// rows, `descending` whether the last one is descending.
QString Parser::orderByList(const Scope &scope, const Source *keyed, bool &total, bool &descending) {
    QStringList o;
    do {
        Ex e = expr(&scope);
        QString item = e.sql;
        total = total || isKey(keyed, e);
        // Jet sorts text case-blind; a column brings its own collation.
        if (!e.column && !e.literal)
            item = wrap(e, P_COLLATE) + QStringLiteral(" COLLATE JETTEXT");
        descending = acceptKw("DESC");
        if (descending)
            item += QStringLiteral(" DESC");
        else
            acceptKw("ASC");
        o << item;
    } while (acceptOp(","));
    return o.join(QStringLiteral(", "));
}

// How many rows Top gives: n, or n percent of the rows rounded up; with a sort, also the rows
// that tie with the last of them.
QString Parser::topLimit(const QString &n, bool percent, const QString &body, const QString &orderBy) {
    QString count = n;
    if (percent)
        count = QStringLiteral("(SELECT CAST(x AS INTEGER) + (x > CAST(x AS INTEGER)) FROM "
                               "(SELECT count(*) * %1 / 100.0 AS x FROM (SELECT 1%2)))")
                    .arg(n, body);
    if (orderBy.isEmpty())
        return count;
    return QStringLiteral(
               "(SELECT count(*) FROM (SELECT rank() OVER (ORDER BY %1) AS orv_rank%2) WHERE orv_rank <= %3)")
        .arg(orderBy, body, count);
}

// Length in tokens of "name . name . *" at the current position (the ! separator too), or 0.
int Parser::starItemLength() const {
    int k = 0;
    for (;;) {
        const Token &t = peek(k);
        if (!(t.type == Tok::QIdent || (t.type == Tok::Ident && !isReserved(t.text))))
            return 0;
        if (!(isOp(k + 1, ".") || isOp(k + 1, "!")))
            return 0;
        if (isOp(k + 2, "*"))
            return k + 3;
        k += 2;
    }
}

QString Parser::fromList(Scope &scope) {
    QStringList parts;
    do
        parts << joinChain(scope);
    while (acceptOp(","));
    return parts.join(QStringLiteral(", "));
}

QString Parser::joinChain(Scope &scope) {
    QString sql = fromPrimary(scope);
    for (;;) {
        QString op;
        if (isKw(0, "INNER") && isKw(1, "JOIN")) {
            pos_ += 2;
            op = QStringLiteral("INNER JOIN");
        } else if ((isKw(0, "LEFT") || isKw(0, "RIGHT")) &&
                   (isKw(1, "JOIN") || (isKw(1, "OUTER") && isKw(2, "JOIN")))) {
            op = isKw(0, "LEFT") ? QStringLiteral("LEFT JOIN") : QStringLiteral("RIGHT JOIN");
            pos_ += isKw(1, "OUTER") ? 3 : 2;
        } else if (isKw(0, "JOIN")) {
            next();
            op = QStringLiteral("INNER JOIN");
        } else {
            break;
        }
        const QString right = fromPrimary(scope);
        expectKw("ON");
        const Ex on = expr(&scope);
        sql += u' ' + op + u' ' + right + QStringLiteral(" ON ") + on.sql;
    }
    return sql;
}

// A subquery or a saved query in the FROM clause, under `alias`: its names and key stand for it.
QString Parser::subquerySource(Scope &scope, const QString &alias, const SelectResult &sub) {
    Source s;
    s.alias = alias;
    s.saved = true;
    s.explicitNames = sub.explicitNames;
    s.innerTables = sub.innerTables;
    s.key = sub.key;
    scope.sources.push_back(s);
    return u'(' + sub.sql + QStringLiteral(") AS ") + sqlName(s.alias);
}

QString Parser::fromPrimary(Scope &scope) {
    if (acceptOp("(")) {
        const Nest n(*this);
        if (isKw(0, "SELECT")) {
            SelectResult sub = select(scope.outer);
            expectOp(")");
            acceptKw("AS");
            return subquerySource(scope, nameToken(), sub);
        }
        QString inner = joinChain(scope);
        expectOp(")");
        return u'(' + inner + u')';
    }
    const QString name = nameToken();
    QString alias;
    if (acceptKw("AS"))
        alias = nameToken();
    else if (peek().type == Tok::QIdent || (peek().type == Tok::Ident && !isReserved(peek().text)))
        alias = next().text;

    Source s;
    s.alias = alias.isEmpty() ? name : alias;
    if (const auto text = savedSql(name)) {
        enterSaved(name);
        Parser inner(*text, shared_);
        const SelectResult sub = inner.selectStatement();
        shared_.expanding.pop_back();
        return subquerySource(scope, s.alias, sub);
    }
    s.table = name;
    s.innerTables.insert(name.toLower());
    if (shared_.keys && *shared_.keys)
        s.key = (*shared_.keys)(name).value_or(QString());
    scope.sources.push_back(s);
    return alias.isEmpty() ? sqlName(name) : sqlName(name) + QStringLiteral(" AS ") + sqlName(alias);
}

QString Parser::deleteStatement() {
    expectKw("DELETE");
    acceptKw("DISTINCTROW");
    QString target;
    if (!acceptOp("*")) {
        if (const int k = starItemLength(); k > 0) {
            target = toks_[pos_ + size_t(k) - 3].text;
            pos_ += size_t(k);
        }
    }
    expectKw("FROM");
    Scope scope;
    const QString from = fromList(scope);
    QString whereSql;
    if (acceptKw("WHERE"))
        whereSql = expr(&scope).sql;
    if (isKw(0, "ORDER") && isKw(1, "BY")) {
        // A WHERE part cut from a grid source may keep its sort; order does not matter here.
        pos_ += 2;
        do {
            expr(&scope);
            if (!acceptKw("DESC"))
                acceptKw("ASC");
        } while (acceptOp(","));
    }
    finishClauseCheck();

    if (scope.sources.empty())
        fail(QStringLiteral("missing table after FROM"), src_);
    const Source *tgt = nullptr;
    if (!target.isEmpty()) {
        for (const Source &s : scope.sources)
            if (s.alias.compare(target, Qt::CaseInsensitive) == 0)
                tgt = &s;
        if (!tgt)
            fail(QStringLiteral("'%1' is not in the FROM clause").arg(target), src_);
    } else {
        tgt = &scope.sources.front();
    }
    if (tgt->saved)
        fail(QStringLiteral("cannot delete from the saved query '%1'").arg(tgt->alias), src_);

    if (scope.sources.size() == 1) {
        QString sql = QStringLiteral("DELETE FROM ") + from;
        if (!whereSql.isEmpty())
            sql += QStringLiteral(" WHERE ") + whereSql;
        return sql;
    }
    // Jet deletes the target's rows that the join finds; SQLite deletes from one table only.
    QString sql = QStringLiteral("DELETE FROM ") + sqlName(tgt->table) + QStringLiteral(" WHERE rowid IN (SELECT ") +
                  sqlName(tgt->alias) + QStringLiteral(".rowid FROM ") + from;
    if (!whereSql.isEmpty())
        sql += QStringLiteral(" WHERE ") + whereSql;
    return sql + u')';
}

void Parser::finishClauseCheck() {
    if (peek().type != Tok::End && !isOp(0, ";"))
        fail(stray(), src_);
}

QString Parser::updateStatement() {
    expectKw("UPDATE");
    Scope scope;
    const QString table = fromPrimary(scope);
    if (scope.sources.size() != 1 || scope.sources.front().saved)
        fail(QStringLiteral("UPDATE takes one table"), src_);
    expectKw("SET");
    QStringList sets;
    do {
        // SQLite takes an unqualified column after SET only.
        QString col = nameToken();
        while (acceptOp(".") || acceptOp("!"))
            col = nameToken();
        expectOp("=");
        sets << sqlName(col) + QStringLiteral(" = ") + expr(&scope).sql;
    } while (acceptOp(","));
    QString sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "));
    if (acceptKw("WHERE"))
        sql += QStringLiteral(" WHERE ") + expr(&scope).sql;
    finishClauseCheck();
    return sql;
}

QString Parser::insertStatement() {
    expectKw("INSERT");
    expectKw("INTO");
    const QString table = nameToken();
    QString sql = QStringLiteral("INSERT INTO ") + sqlName(table);
    if (acceptOp("(")) {
        QStringList cols;
        do {
            QString col = nameToken();
            while (acceptOp(".") || acceptOp("!"))
                col = nameToken();
            cols << sqlName(col);
        } while (acceptOp(","));
        expectOp(")");
        sql += QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + u')';
    }
    if (acceptKw("VALUES")) {
        expectOp("(");
        QStringList vals;
        do
            vals << expr(nullptr).sql;
        while (acceptOp(","));
        expectOp(")");
        sql += QStringLiteral(" VALUES (") + vals.join(QStringLiteral(", ")) + u')';
    } else if (isKw(0, "SELECT")) {
        sql += u' ' + select(nullptr).sql;
    } else {
        fail(QStringLiteral("expected VALUES or SELECT %1").arg(where()), src_);
    }
    finishClauseCheck();
    return sql;
}

} // namespace platform::db::jet::parsing
