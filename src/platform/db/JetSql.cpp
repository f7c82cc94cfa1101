/*
 * Each translate function fills a Shared with the caller's lookups and placeholder counter, builds
 * a Parser over the text and returns its whole statement or single expression. The shorter
 * overloads forward with a null Placeholders or empty callbacks. splitSelect goes the other way
 * over already translated SQLite text: one pass collects the top-level words, skipping quoted
 * strings, [bracketed] names and anything inside parentheses. It then cuts the text between the
 * clause keywords it finds.
 */
#include "platform/db/JetSql.h"

#include "platform/db/JetParser.h"

#include <vector>

// The translator is a small recursive-descent parser over Jet tokens that writes SQLite text as it
// goes. Nothing of the input reaches the output unparsed: strings are re-quoted, names re-quoted,
// so user text embedded in a statement can only ever be one expression.

namespace platform::db::jet {

using parsing::Parser;
using parsing::Shared;

QString translateStatement(const QString &jetSql, const SavedQueryLookup &lookup) {
    return translateStatement(jetSql, lookup, nullptr);
}

QString translateStatement(const QString &jetSql, const SavedQueryLookup &lookup, Placeholders *params) {
    // An empty KeyLookup gives no table a counter, so no tie-breaking key is appended to any ORDER
    // BY.
    return translateStatement(jetSql, lookup, params, {});
}

QString translateStatement(const QString &jetSql, const SavedQueryLookup &lookup, Placeholders *params,
                           const KeyLookup &keys) {
    // Shared is fresh for each call, so the list of saved queries being expanded starts empty. The
    // Parser keeps a reference to it, so it must stay alive until statement() returns.
    Shared shared;
    shared.lookup = &lookup;
    shared.params = params;
    shared.keys = &keys;
    Parser p(jetSql, shared);
    return p.statement();
}

QString translateExpression(const QString &jetExpression) { return translateExpression(jetExpression, nullptr, {}); }

QString translateExpression(const QString &jetExpression, Placeholders *params, const NameResolver &resolve) {
    return translateExpression(jetExpression, params, resolve, {});
}

QString translateExpression(const QString &jetExpression, Placeholders *params, const NameResolver &resolve,
                            const LiteralForField &literalFor) {
    // No SavedQueryLookup is set, so savedSql finds nothing and any name in a sub-select's FROM is
    // read as a table.
    Shared shared;
    shared.params = params;
    shared.resolve = &resolve;
    shared.literalFor = &literalFor;
    Parser p(jetExpression, shared);
    return p.expressionOnly();
}

QString quoted(const QString &text) {
    QString r = text;
    // Example: a"b becomes "a""b".
    r.replace(u'"', QLatin1String("\"\""));
    return u'"' + r + u'"';
}

std::optional<SelectParts> splitSelect(const QString &sql) {
    // Top-level words and their positions, skipping strings, quoted names and parentheses.
    struct Word {
        QString upper;
        int start;
        int end;
    };
    std::vector<Word> words;
    const int n = int(sql.size());
    int depth = 0;
    for (int i = 0; i < n;) {
        const QChar c = sql[i];
        // A doubled quote stays inside the string. An unterminated string runs to the end: j
        // reaches n, and i = n + 1 ends the loop.
        if (c == u'\'' || c == u'"') {
            int j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            i = j + 1;
        } else if (c == u'[') {
            // An unclosed [ swallows the rest of the text.
            const int j = int(sql.indexOf(u']', i));
            i = j < 0 ? n : j + 1;
        } else if (c == u'(') {
            ++depth;
            ++i;
        } else if (c == u')') {
            --depth;
            ++i;
        } else if (c.isLetterOrNumber() || c == u'_') {
            int j = i;
            // A word may contain $ but cannot start with one.
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == u'_' || sql[j] == u'$'))
                ++j;
            // Only depth-0 words are kept, so a FROM or WHERE inside a sub-select or function call
            // is never taken as a clause of this SELECT.
            if (depth == 0)
                words.push_back({sql.mid(i, j - i).toUpper(), i, j});
            i = j;
        } else {
            ++i;
        }
    }
    int firstChar = 0;
    while (firstChar < n && sql[firstChar].isSpace())
        ++firstChar;
    // SELECT must be the first non-space text; a leading "(" or comment gives nullopt.
    if (words.empty() || words[0].upper != QLatin1String("SELECT") || words[0].start != firstChar)
        return std::nullopt;

    enum Clause { Columns, From, Where, GroupBy, Having, OrderBy };
    struct Mark {
        Clause clause;
        int keywordStart;
        int bodyStart;
    };
    std::vector<Mark> marks;
    SelectParts parts;
    int columnsStart = words[0].end;
    size_t w = 1;
    if (w < words.size() && (words[w].upper == QLatin1String("DISTINCT") || words[w].upper == QLatin1String("ALL"))) {
        parts.distinct = words[w].upper == QLatin1String("DISTINCT");
        columnsStart = words[w].end;
        ++w;
    }
    marks.push_back({Columns, columnsStart, columnsStart});
    for (; w < words.size(); ++w) {
        const QString &u = words[w].upper;
        // SelectParts has no field for these, so such a statement is not split at all.
        if (u == QLatin1String("UNION") || u == QLatin1String("INTERSECT") || u == QLatin1String("EXCEPT") ||
            u == QLatin1String("LIMIT") || u == QLatin1String("WINDOW"))
            return std::nullopt;
        // GROUP and ORDER count only when BY follows; the ++w then skips BY, so the body starts
        // after it.
        const bool by = w + 1 < words.size() && words[w + 1].upper == QLatin1String("BY");
        if (u == QLatin1String("FROM"))
            marks.push_back({From, words[w].start, words[w].end});
        else if (u == QLatin1String("WHERE"))
            marks.push_back({Where, words[w].start, words[w].end});
        else if (u == QLatin1String("HAVING"))
            marks.push_back({Having, words[w].start, words[w].end});
        else if (by && u == QLatin1String("GROUP"))
            marks.push_back({GroupBy, words[w].start, words[++w].end});
        else if (by && u == QLatin1String("ORDER"))
            marks.push_back({OrderBy, words[w].start, words[++w].end});
    }
    for (size_t k = 0; k < marks.size(); ++k) {
        // Each body runs from the end of its keyword to the start of the next mark. For "SELECT
        // DISTINCT a FROM t WHERE x = 1", distinct is true, columns is "a", from is "t" and where
        // is "x = 1". A keyword that appears twice overwrites the earlier body.
        const int end = k + 1 < marks.size() ? marks[k + 1].keywordStart : n;
        const QString body = sql.mid(marks[k].bodyStart, end - marks[k].bodyStart).trimmed();
        switch (marks[k].clause) {
        case Columns: parts.columns = body; break;
        case From: parts.from = body; break;
        case Where: parts.where = body; break;
        case GroupBy: parts.groupBy = body; break;
        case Having: parts.having = body; break;
        case OrderBy: parts.orderBy = body; break;
        }
    }
    return parts;
}

} // namespace platform::db::jet
