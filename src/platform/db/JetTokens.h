#pragma once
// The tokens of the Jet SQL translator: Jet text read into tokens, SQLite strings and names
// written back, and the syntax error every part of the translator reports.
#include <QString>
#include <vector>

namespace platform::db::jet::parsing {

enum class Tok { End, Ident, QIdent, String, Number, Date, Op, Param };

struct Token {
    Tok type = Tok::End;
    QString text; // identifier, decoded string, number text, date as stored text, operator
    int pos = 0;
};

QString shortened(const QString &text, int limit = 255);
[[noreturn]] void fail(const QString &problem, const QString &source);

// Params: a ? is a placeholder (see Placeholders in JetSql.h); otherwise it is refused.
std::vector<Token> tokenize(const QString &s, bool params);

// A Jet keyword, which is no name unless it is bracketed.
bool isReserved(const QString &w);

// A text as an SQLite string literal, a name as an SQLite name (quoted where it must be).
QString sqlString(const QString &v);
QString sqlName(const QString &name);

} // namespace platform::db::jet::parsing
