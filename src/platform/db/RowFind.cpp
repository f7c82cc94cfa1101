// Find with Jet criteria, in the recordset's order.
#include "platform/db/RowFind.h"

#include "platform/db/Collations.h"
#include "platform/db/KeyList.h"
#include "platform/db/RecordsetSql.h"
#include "platform/db/RowCache.h"

#include <QRegularExpression>
#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace platform::db::detail {

const QHash<QString, QString> &RowFind::findNames() {
    if (outputNames_)
        return *outputNames_;
    outputNames_.emplace();
    if (!plan_.parts || plan_.parts->from.isEmpty())
        return *outputNames_;
    // Columns named with AS in the list: their expression.
    QHash<QString, QString> aliased;
    static const QRegularExpression asName(QStringLiteral("^(.*\\S)\\s+AS\\s+(\"(?:[^\"]|\"\")*\"|\\w+)$"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    for (const QString &term : orderTerms(plan_.parts->columns))
        if (const auto m = asName.match(term); m.hasMatch()) {
            QString name = m.captured(2);
            if (name.startsWith(u'"'))
                name = name.mid(1, name.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
            aliased.insert(fold(name), m.captured(1));
        }
    for (const Col &c : plan_.cols) {
        QString expr;
        if (c.tab >= 0 && !c.origin.isEmpty()) {
            const QString candidate = quoteName(plan_.tabs[size_t(c.tab)].name) + u'.' + quoteName(c.origin);
            // The table may stand under another name in FROM: then the candidate does not
            // prepare, or names another column, and the name is left as it is.
            const ColumnOrigins *o =
                plan_.conn->origins(QStringLiteral("SELECT %1 FROM %2").arg(candidate, plan_.parts->from));
            if (o && o->size() == 1) {
                const QByteArray &tn = (*o)[0].table;
                const QByteArray &on = (*o)[0].column;
                if (!tn.isNull() && !on.isNull() &&
                    plan_.tabs[size_t(c.tab)].name.compare(QString::fromUtf8(tn), Qt::CaseInsensitive) == 0 &&
                    c.origin.compare(QString::fromUtf8(on), Qt::CaseInsensitive) == 0)
                    expr = candidate;
            }
        }
        if (expr.isEmpty() && aliased.contains(fold(c.sqlName)))
            expr = u'(' + aliased.value(fold(c.sqlName)) + u')';
        if (expr.isEmpty())
            continue;
        for (const QString &n : {c.name, c.sqlName})
            if (!outputNames_->contains(fold(n)))
                outputNames_->insert(fold(n), expr);
    }
    return *outputNames_;
}

std::string RowFind::equalKey(QByteArrayView text, TextEq how) {
    if (how == TextEq::Exact)
        return std::string(text.data(), size_t(text.size()));
    std::string key;
    key.reserve(size_t(text.size()));
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    for (int i = 0; i < int(text.size());) {
        const char32_t c = jet::foldCase(jet::decodeUtf8(p, int(text.size()), i));
        key.append(reinterpret_cast<const char *>(&c), sizeof c);
    }
    return key;
}

bool RowFind::textEqual(QByteArrayView a, QByteArrayView b, TextEq how) {
    return how == TextEq::Exact ? a == b : jet::compareTextUtf8(a, b) == 0;
}

std::optional<long> RowFind::findEqual(const QString &criteria, const QVariantList &values, long start, int dir) {
    static const QRegularExpression shape(
        QStringLiteral(
            "^\\s*(\\[[^\\]]+\\]|\\w+)\\s*=\\s*\\?\\s*((?:And\\s+(?:\\[[^\\]]+\\]|\\w+)\\s*=\\s*\\?\\s*)*)$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression term(QStringLiteral("And\\s+(\\[[^\\]]+\\]|\\w+)\\s*=\\s*\\?"),
                                         QRegularExpression::CaseInsensitiveOption);
    if (values.isEmpty())
        return std::nullopt;
    const auto m = shape.match(criteria);
    if (!m.hasMatch())
        return std::nullopt;
    QStringList names{m.captured(1)};
    for (auto it = term.globalMatch(m.captured(2)); it.hasNext();)
        names << it.next().captured(1);
    if (names.size() != values.size())
        return std::nullopt;
    std::vector<int> ords;
    std::vector<TextEq> hows;
    std::vector<QByteArray> wanted;
    for (int i = 0; i < int(names.size()); ++i) {
        const int o = plan_.ordinals.value(fold(stripBrackets(names[i])), -1);
        if (o < 0 || plan_.cols[size_t(o)].kind != Kind::Text || values[i].typeId() != QMetaType::QString)
            return std::nullopt;
        const QString &coll = plan_.cols[size_t(o)].collation;
        if (coll.compare(QLatin1String("JETTEXT"), Qt::CaseInsensitive) == 0)
            hows.push_back(TextEq::Folded);
        else if (coll.isEmpty() || coll.compare(QLatin1String("BINARY"), Qt::CaseInsensitive) == 0 ||
                 coll.compare(QLatin1String("JETPATH"), Qt::CaseInsensitive) == 0)
            hows.push_back(TextEq::Exact); // JETPATH holds only identical texts equal
        else
            return std::nullopt;
        ords.push_back(o);
        wanted.push_back(values[i].toString().toUtf8());
    }
    const long n = long(cache_.rowCount());
    // Every compared field must be a stored text or Null in every row tried.
    const auto matches = [&](long p, bool &plain) {
        const RawRow &r = cache_.row(p);
        for (size_t k = 0; k < ords.size(); ++k) {
            if (r.isNull(ords[k]))
                return false;
            const auto t = r.text(ords[k]);
            if (!t) {
                plain = false;
                return false;
            }
            if (!textEqual(*t, wanted[k], hows[k]))
                return false;
        }
        return true;
    };
    bool plain = true;
    const bool readOnly = plan_.type == RecordsetType::Snapshot || plan_.type == RecordsetType::ForwardOnly;
    if (readOnly && (lastEqualCol_ == ords[0] || (equalIndex_ && equalIndex_->col == ords[0]))) {
        if (!equalIndex_ || equalIndex_->col != ords[0]) {
            EqualIndex ix;
            ix.col = ords[0];
            for (long p = 0; p < n; ++p) {
                const RawRow &r = cache_.row(p);
                if (r.isNull(ix.col))
                    continue;
                const auto t = r.text(ix.col);
                if (!t)
                    return std::nullopt;
                ix.positions[equalKey(*t, hows[0])].push_back(p);
            }
            equalIndex_ = std::move(ix);
        }
        const auto it = equalIndex_->positions.find(equalKey(wanted[0], hows[0]));
        if (it == equalIndex_->positions.end())
            return -1L;
        const std::vector<long> &at = it->second;
        if (dir > 0) {
            for (auto i = std::lower_bound(at.begin(), at.end(), start); i != at.end(); ++i)
                if (matches(*i, plain))
                    return *i;
        } else {
            for (auto i = std::upper_bound(at.begin(), at.end(), start); i != at.begin();)
                if (--i, matches(*i, plain))
                    return *i;
        }
        return plain ? std::optional<long>(-1L) : std::nullopt;
    }
    lastEqualCol_ = ords[0];
    for (long p = start; p >= 0 && p < n; p += dir) {
        if (matches(p, plain))
            return p;
        if (!plain)
            return std::nullopt;
    }
    return -1L;
}

// The leading sort term and the text of `field Like "text*"` where the field leads the order
// (what the incremental search sends), in a lazy dynaset or snapshot whose list stands in its
// order; nothing when the criteria or the recordset do not allow a search by halves.
std::optional<RowFind::PrefixLike> RowFind::prefixLike(const QString &criteria) {
    if (plan_.table || !plan_.parts || !keys_.orderedGen() || *keys_.orderedGen() != plan_.conn->gen() ||
        plan_.keyWidth <= 0)
        return std::nullopt;
    static const QRegularExpression prefixLike(
        QStringLiteral("^\\s*(\\[[^\\]]+\\]|[A-Za-z_]\\w*)\\s+like\\s+\"([^\"*?#\\[\\]]*)\\*\"\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression ascendingColumn(
        QStringLiteral("^((\"[^\"]*\"|\\w+)\\.)?(\"[^\"]*\"|\\w+)(\\s+ASC)?$"),
        QRegularExpression::CaseInsensitiveOption);
    const auto like = prefixLike.match(criteria);
    const QStringList terms = orderTerms(plan_.parts->orderBy);
    if (!like.hasMatch() || plan_.parts->orderBy.isEmpty() || terms.isEmpty())
        return std::nullopt;
    const auto term = ascendingColumn.match(terms.first());
    if (!term.hasMatch())
        return std::nullopt;
    const QString lead = term.captured(1) + term.captured(3);
    const QString field = stripBrackets(like.captured(1));
    if (!leadIsField(lead, findNames().value(fold(field), field)))
        return std::nullopt;
    return PrefixLike{lead, like.captured(2).toUtf8()};
}

// Whether the field and the leading sort term are one table column with a text collation; the
// answer is kept with the probes.
bool RowFind::leadIsField(const QString &lead, const QString &fieldExpr) {
    if (!prefixProbes_)
        prefixProbes_.emplace();
    PrefixProbes &pp = *prefixProbes_;
    const QString checked = lead + u'\n' + fieldExpr;
    if (pp.checked == checked)
        return pp.usable;
    pp.checked = checked;
    pp.usable = false;
    const ColumnOrigins *same =
        plan_.conn->origins(QStringLiteral("SELECT %1, %2 FROM %3").arg(lead, fieldExpr, plan_.parts->from));
    if (!same || same->size() != 2)
        return false;
    const ColumnOrigin &a = (*same)[0], &b = (*same)[1];
    if (a.table.isNull() || a.column.isNull() || b.table.isNull() || b.column.isNull() || a.table != b.table ||
        sqlite3_stricmp(a.column.constData(), b.column.constData()) != 0)
        return false;
    const char *collation = nullptr;
    if (sqlite3_table_column_metadata(plan_.db(), a.database.constData(), a.table.constData(), a.column.constData(),
                                      nullptr, &collation, nullptr, nullptr, nullptr) != SQLITE_OK ||
        !collation || (sqlite3_stricmp(collation, "JETTEXT") != 0 && sqlite3_stricmp(collation, "JETPATH") != 0))
        return false;
    pp.usable = true;
    return true;
}

// The statements that read the leading field of one row and test the criteria on it, kept
// while their texts stand; the values read are kept while the lead's statement stands.
void RowFind::prepareProbes(const QString &lead, const QString &expr) {
    PrefixProbes &pp = *prefixProbes_;
    const QString keyCond = oneRowByKeys() + QStringLiteral(" LIMIT 1");
    const QString leadSql = QStringLiteral("SELECT (%1)").arg(lead) + plan_.matchFrom + keyCond;
    const QString matchSql =
        QStringLiteral("SELECT 1") + plan_.matchFrom + u'(' + expr + QStringLiteral(") AND ") + keyCond;
    if (pp.leadSql != leadSql) {
        pp.at.clear();
        pp.lead = prepare(plan_.db(), leadSql);
        pp.leadSql = leadSql;
        bindNamed(pp.lead.get(), kSourceParams, plan_.params);
    }
    if (pp.matchSql != matchSql) {
        pp.match = prepare(plan_.db(), matchSql);
        pp.matchSql = matchSql;
        bindNamed(pp.match.get(), kSourceParams, plan_.params);
    }
}

// Binds the key of the row at `p` to a statement's first marks, after a reset.
void RowFind::bindKeyAt(sqlite3_stmt *st, long p) const {
    sqlite3_reset(st);
    const qint64 *key = keys_.keyAt(p);
    for (int j = 0; j < plan_.keyWidth; ++j) {
        if (key[j] == kNullKey)
            sqlite3_bind_null(st, j + 1);
        else
            sqlite3_bind_int64(st, j + 1, key[j]);
    }
}

// The leading field at a position, as read before or read now; nothing when the row no longer
// reads (changed by another program).
const PrefixProbes::Value *RowFind::leadAt(long p) {
    PrefixProbes &pp = *prefixProbes_;
    if (const auto it = pp.at.find(p); it != pp.at.end())
        return &it->second;
    sqlite3_stmt *st = pp.lead.get();
    bindKeyAt(st, p);
    if (!step(plan_.db(), st, pp.leadSql))
        return nullptr;
    using ProbeKind = PrefixProbes::Kind;
    PrefixProbes::Value v;
    switch (sqlite3_column_type(st, 0)) {
    case SQLITE_NULL: v.kind = ProbeKind::Null; break;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: v.kind = ProbeKind::Number; break;
    case SQLITE_BLOB: v.kind = ProbeKind::Blob; break;
    default:
        v.kind = ProbeKind::Text;
        v.text = QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)), sqlite3_column_bytes(st, 0));
    }
    sqlite3_reset(st);
    if (pp.at.size() >= 4096)
        pp.at.clear();
    return &pp.at.emplace(p, std::move(v)).first->second;
}

// Whether a value lies below `bound` as the index orders (a Null first, then numbers, texts by
// the text collation, blobs). Case-blind throughout: the path collation breaks ties by case
// after the text one, so its order is the text collation's order too, and a name that differs
// from the text only in case is not below it.
bool PrefixProbes::below(const Value &v, const QByteArray &bound) {
    return v.kind == Kind::Null || v.kind == Kind::Number ||
           (v.kind == Kind::Text && jet::compareTextUtf8(v.text, bound) < 0);
}

// The first position in [from, rows read so far) whose value is not below `bound`, the rows
// read so far when none is; -2 when a row of the list no longer reads: the caller then walks
// the rows.
long RowFind::firstNotBelow(long from, const QByteArray &bound) {
    long lo = from, hi = keys_.sizeSoFar();
    while (lo < hi) {
        const long mid = lo + (hi - lo) / 2;
        const PrefixProbes::Value *v = leadAt(mid);
        if (!v)
            return -2;
        if (PrefixProbes::below(*v, bound))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// Reads a list still being read on until its last row read is not below `bound`, or to its
// end: the rows from `bound` on then start among the rows read. Each step reads an eighth
// more (at least four reads on, which cost far more than the probe of the last row), so a
// list is read little past the rows needed. False when a row no longer reads.
bool RowFind::readOnTo(const QByteArray &bound) {
    for (long n = keys_.sizeSoFar(); !keys_.complete() && n > 0; n = keys_.sizeSoFar()) {
        const PrefixProbes::Value *last = leadAt(n - 1);
        if (!last)
            return false;
        if (!PrefixProbes::below(*last, bound))
            break;
        keys_.has(n + std::max(n / 8, 4 * readOnRows().ahead));
    }
    return true;
}

// FindFirst/FindNext of `field Like "text*"` where the field leads the order: gives the position
// (-1 for no match), or nothing when the criteria or the recordset do not allow it. The text
// collations sort a text's case and accent variants among its base letters, so every row that
// can match lies between the first row not below the text and the first row past every text
// starting with its base letters; both are found by halves. Like tells accents apart where the
// order does not, so the rows between are tried in order for the first true match. A list still
// being read is read only as far as the rows tried.
std::optional<long> RowFind::findPrefix(const QString &criteria, const QString &expr, long start) {
    const auto like = prefixLike(criteria);
    if (!like)
        return std::nullopt;
    prepareProbes(like->lead, expr);
    if (!readOnTo(like->text))
        return std::nullopt;
    const long first = firstNotBelow(0, like->text);
    if (first < 0)
        return std::nullopt;
    const QByteArray pastEvery = like->text + QString::fromUcs4(U"\U0010FFFF", 1).toUtf8();
    for (long p = std::max(first, start);;) {
        const long past = firstNotBelow(p, pastEvery);
        if (past < 0)
            return std::nullopt;
        for (; p < past; ++p) {
            sqlite3_stmt *match = prefixProbes_->match.get();
            bindKeyAt(match, p);
            const bool hit = step(plan_.db(), match, prefixProbes_->matchSql);
            sqlite3_reset(match);
            if (hit)
                return p;
        }
        // Every row read so far lay below the end of the matches: the list reads on.
        if (past < keys_.sizeSoFar() || !keys_.has(past))
            return -1;
    }
}

// The first position from `start` on (in `dir`) whose row meets `expr`, in a lazy recordset,
// or -1. The rows are tested in batches of growing size: the keys of a batch go to SQLite as
// one list and the matching ones come back as integers, so a match a few hundred rows on
// costs a few hundred look-ups. Once the batches have covered an eighth of the rows, one pass
// over the source collects every matching key instead, which then costs less than looking up
// each remaining row.
long RowFind::findInBatches(const QString &expr, long start, int dir,
                            const std::function<void(sqlite3_stmt *)> &bindAll) {
    const long n = keys_.size();
    const int kw = plan_.keyWidth;
    QStringList exprs;
    if (plan_.table)
        exprs << QStringLiteral("rowid");
    else
        for (const auto &t : plan_.tabs)
            if (t.identified)
                exprs << t.keyExprs;
    const QString base =
        plan_.table
            ? QStringLiteral("SELECT rowid FROM %1 WHERE (%2)").arg(quoteName(plan_.tinfo->name), expr)
            : QStringLiteral("SELECT ") + exprs.join(QStringLiteral(", ")) + plan_.matchFrom + u'(' + expr + u')';
    // Criteria that indexes answer (an equality on indexed fields) give their few rows at once.
    // Asked with a batch of keys, SQLite would look each key of the batch up in that index.
    const auto answeredByIndexes = [&] {
        const QStringList plan = plan_.planOf(base);
        return !plan.isEmpty() && std::all_of(plan.begin(), plan.end(), [](const QString &line) {
            return line.startsWith(QLatin1String("SEARCH "));
        });
    };
    if (kw == 1 && !answeredByIndexes()) {
        const QString q = base + QStringLiteral(" AND %1 IN (SELECT value FROM json_each(?1))").arg(exprs.first());
        Stmt s = prepare(plan_.db(), q);
        std::unordered_set<qint64> match;
        long batch = 256;
        for (long done = 0; start >= 0 && start < n && done < n / 8; batch *= 4) {
            const long end = dir > 0 ? std::min(n, start + batch) : std::max(-1L, start - batch);
            QByteArray list("[");
            for (long p = start; p != end; p += dir) {
                if (keys_.keyAt(p)[0] == kNullKey)
                    continue;
                if (list.size() > 1)
                    list += ',';
                list += QByteArray::number(keys_.keyAt(p)[0]);
            }
            list += ']';
            sqlite3_reset(s.get());
            bindAll(s.get());
            sqlite3_bind_text(s.get(), 1, list.constData(), int(list.size()), SQLITE_TRANSIENT);
            match.clear();
            while (step(plan_.db(), s.get(), q))
                match.insert(sqlite3_column_int64(s.get(), 0));
            for (long p = start; p != end; p += dir)
                if (match.count(keys_.keyAt(p)[0]))
                    return p;
            done += dir > 0 ? end - start : start - end;
            start = end;
        }
        if (start < 0 || start >= n)
            return -1;
    }
    Stmt s = prepare(plan_.db(), base);
    bindAll(s.get());
    if (kw == 1) {
        std::unordered_set<qint64> match;
        while (step(plan_.db(), s.get(), base))
            if (sqlite3_column_type(s.get(), 0) == SQLITE_INTEGER)
                match.insert(sqlite3_column_int64(s.get(), 0));
        if (!match.empty())
            for (long p = start; p >= 0 && p < n; p += dir)
                if (match.count(keys_.keyAt(p)[0]))
                    return p;
        return -1;
    }
    std::unordered_set<std::string, KeyHash> match;
    std::vector<qint64> tuple(static_cast<size_t>(kw), 0);
    while (step(plan_.db(), s.get(), base)) {
        for (int i = 0; i < kw; ++i)
            tuple[size_t(i)] =
                sqlite3_column_type(s.get(), i) == SQLITE_INTEGER ? sqlite3_column_int64(s.get(), i) : kNullKey;
        match.insert(std::string(reinterpret_cast<const char *>(tuple.data()), size_t(kw) * 8));
    }
    if (!match.empty())
        for (long p = start; p >= 0 && p < n; p += dir)
            if (match.count(std::string(reinterpret_cast<const char *>(keys_.keyAt(p)), size_t(kw) * 8)))
                return p;
    return -1;
}

// "key1 IS ?1 AND key2 IS ?2 ...": the source's row whose keys are bound in order.
QString RowFind::oneRowByKeys() const {
    QStringList cond;
    int k = 0;
    for (const auto &t : plan_.tabs)
        if (t.identified)
            for (const QString &e : t.keyExprs)
                cond << QStringLiteral("%1 IS ?%2").arg(e).arg(++k);
    return cond.join(QStringLiteral(" AND "));
}

// The criteria as SQL over the source's fields, the values' marks counted in `withMarks`.
QString RowFind::translateCriteria(const QString &criteria, jet::Placeholders *withMarks) {
    // A quoted number, date or Yes/No compares as the field's value whether the criteria run
    // on the table or on rows already read, whose fields carry no type of their own.
    const jet::LiteralForField literalFor = [this](const QString &field, const QString &text) {
        const int o = plan_.ordinals.value(fold(stripBrackets(field)), -1);
        return o < 0 ? std::nullopt : comparedLiteral(text, plan_.cols[size_t(o)].kind);
    };
    QString expr;
    if (plan_.lazy && !plan_.table) {
        const QHash<QString, QString> &names = findNames();
        expr = jet::translateExpression(
            criteria, withMarks,
            [&names](const QString &name) -> std::optional<QString> {
                const auto it = names.constFind(fold(name));
                if (it == names.constEnd())
                    return std::nullopt;
                return *it;
            },
            literalFor);
    } else {
        expr = jet::translateExpression(criteria, withMarks, {}, literalFor);
    }
    return expr;
}

// Tries the rows next to `start` one by one. Gives the row found, or -1 when those rows were
// all there was to try; no value, with `start` moved past them, when the search goes on.
std::optional<long> RowFind::findNearStart(const QString &expr, long &start, int dir,
                                           const std::function<void(sqlite3_stmt *)> &bindAll) {
    // The rows next to the start are tried one by one first: FindNext in a loop and a
    // match near the top cost no pass over the whole source, nor the reading of a list to its
    // end. A view of a few thousand rows is tried row by row to its end: cheaper than a pass
    // over the whole source.
    const long kProbe = keys_.has(4096) ? 64 : keys_.size();
    long found = -1;
    const QString pq =
        plan_.table
            ? QStringLiteral("SELECT 1 FROM %1 WHERE rowid = ?1 AND (%2)").arg(quoteName(plan_.tinfo->name), expr)
            : QStringLiteral("SELECT 1") + plan_.matchFrom + u'(' + expr + QStringLiteral(") AND ") + oneRowByKeys() +
                  QStringLiteral(" LIMIT 1");
    Stmt probe = prepare(plan_.db(), pq);
    bindAll(probe.get());
    for (long p = start, i = 0; p >= 0 && keys_.has(p) && i < kProbe; p += dir, ++i) {
        bindKeyAt(probe.get(), p);
        if (step(plan_.db(), probe.get(), pq)) {
            found = p;
            break;
        }
    }
    if (found >= 0 || (dir > 0 ? !keys_.has(start + kProbe) : start - kProbe < 0))
        return found;
    start += dir * kProbe;
    return std::nullopt;
}

// Tries the rows already read from `start` on (in `dir`); the row found or -1.
long RowFind::findInRowsRead(const QString &criteria, const QString &expr, const QVariantList &values, long start,
                             int dir, long n) {
    long found = -1;
    // Rows already read: the criteria are evaluated on each row's own values. Only
    // the fields the criteria may name are bound, as SQLite holds them.
    QStringList list;
    std::vector<int> bound;
    const auto build = [&](bool all) {
        list.clear();
        bound.clear();
        for (size_t i = 0; i < plan_.cols.size(); ++i) {
            if (!all && !criteria.contains(plan_.cols[i].name, Qt::CaseInsensitive) &&
                !criteria.contains(plan_.cols[i].sqlName, Qt::CaseInsensitive))
                continue;
            bound.push_back(int(i));
            QString item = QStringLiteral("?%1").arg(bound.size());
            if (!plan_.cols[i].collation.isEmpty() &&
                plan_.cols[i].collation.compare(QLatin1String("BINARY"), Qt::CaseInsensitive) != 0)
                item += QStringLiteral(" COLLATE ") + plan_.cols[i].collation;
            list << item + QStringLiteral(" AS ") + quoteName(plan_.cols[i].name);
        }
        if (list.isEmpty())
            list << QStringLiteral("NULL AS orv_none");
    };
    const QString alias = plan_.primaryTab >= 0 ? plan_.tabs[size_t(plan_.primaryTab)].name
                                                : (plan_.tabs.empty() ? QStringLiteral("q") : plan_.tabs[0].name);
    const auto query = [&] {
        return QStringLiteral("SELECT (%1) FROM (SELECT %2) AS %3")
            .arg(expr, list.join(QStringLiteral(", ")), quoteName(alias));
    };
    build(false);
    QString q = query();
    Stmt s = tryPrepare(plan_.db(), q);
    if (!s) {
        build(true);
        q = query();
        s = prepare(plan_.db(), q);
    }
    bindNamed(s.get(), kFindParams, values);
    for (long p = start; p >= 0 && p < n; p += dir) {
        sqlite3_reset(s.get());
        const RawRow &r = cache_.row(p);
        for (int i = 0; i < int(bound.size()); ++i)
            r.bind(s.get(), i + 1, bound[size_t(i)], plan_.cols[size_t(bound[size_t(i)])].kind);
        if (step(plan_.db(), s.get(), q) && truthy(s.get(), 0)) {
            found = p;
            break;
        }
    }
    return found;
}

bool RowFind::find(const QString &criteria, const QVariantList &values, long start, int dir) {
    jet::Placeholders marks{kFindParams, 0};
    jet::Placeholders *withMarks = values.isEmpty() ? nullptr : &marks;
    const QString expr = translateCriteria(criteria, withMarks);
    if (withMarks)
        checkParamCount(marks, values);
    const auto bindAll = [&](sqlite3_stmt *st) {
        bindNamed(st, kSourceParams, plan_.params);
        bindNamed(st, kFindParams, values);
    };
    keys_.sync();
    long found = -1;
    if (plan_.lazy && dir > 0 && values.isEmpty() && !plan_.table) {
        if (const auto at = findPrefix(criteria, expr, start)) {
            noMatch_ = *at < 0;
            if (*at >= 0)
                keys_.setPos(*at);
            return *at >= 0;
        }
    }
    if (plan_.lazy) {
        if (const auto near = findNearStart(expr, start, dir, bindAll)) {
            noMatch_ = *near < 0;
            if (*near >= 0)
                keys_.setPos(*near);
            return *near >= 0;
        }
        found = findInBatches(expr, start, dir, bindAll);
    } else {
        std::optional<long> quick = findEqual(criteria, values, start, dir);
        if (quick) {
            found = *quick;
        } else {
            found = findInRowsRead(criteria, expr, values, start, dir, keys_.size());
        }
    }
    noMatch_ = found < 0;
    if (found >= 0)
        keys_.setPos(found);
    return found >= 0;
}

} // namespace platform::db::detail
