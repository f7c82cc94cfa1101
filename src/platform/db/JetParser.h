#pragma once
// The parser of the Jet SQL translator: a small recursive-descent parser over Jet tokens that
// writes SQLite text as it goes. Its statements (SELECT, its FROM clause, DELETE, UPDATE, INSERT)
// are in JetStatements.cpp, its expressions in JetExpressions.cpp.
#include "platform/db/JetSql.h"
#include "platform/db/JetTokens.h"

#include <QSet>
#include <QStringList>
#include <algorithm>
#include <optional>
#include <vector>

namespace platform::db::jet::parsing {

constexpr int MaxQueryDepth = 16;
// Nesting of parentheses, Not, signs and function calls the parser accepts. The parser recurses per
// level, so without a bound a pasted filter of many "(" would overflow the stack; SQLite itself
// refuses expression trees deeper than 1000.
constexpr int MaxNesting = 200;
// Operands one chain of operators may join ("a Or b Or ..."). SQLite refuses expression trees
// deeper than 1000 anyway, and each link copies the text built so far, so a pasted chain of
// 100,000 would take minutes before failing.
constexpr int MaxChain = 1000;

// SQLite operator precedence, low to high, used to add parentheses only where needed.
enum Prec { P_OR = 1, P_AND, P_NOT, P_EQ, P_REL, P_BIT, P_ADD, P_MUL, P_CAT, P_COLLATE, P_UNARY, P_PRIMARY };

struct Ex {
    Ex() = default;
    Ex(QString s, int p, bool isColumn = false, bool isLiteral = false)
        : sql(std::move(s)), prec(p), column(isColumn), literal(isLiteral) {}
    QString sql;
    int prec = P_PRIMARY;
    bool column = false; // a plain column reference: comparisons take its collation
    bool literal = false;
    bool text = false;    // a string literal
    bool numeric = false; // a number, True, False or Null: no collation matters
    bool date = false;    // known to be a date (a #literal#, Date(), Now(), date arithmetic)
    QStringList nameParts;
    QString value; // a string literal's text
};

QString wrap(const Ex &e, int need);
Ex infix(const Ex &l, const char *op, const Ex &r, int prec);
Ex fnCall(const char *fn, const Ex &l, const Ex &r);

// A source of a FROM clause: a table or an expanded saved query.
struct Source {
    QString alias;
    QString table; // the table's name as written, for a table
    bool saved = false;
    QStringList explicitNames; // output names a saved query lists by name (not through *)
    QSet<QString> innerTables; // lower-case names of the tables it reads
    QString key;               // the field that tells its rows apart (a table's counter, a query's copy of it)
};

struct Scope {
    std::vector<Source> sources;
    const Scope *outer = nullptr;

    bool hasAlias(const QString &name) const {
        for (const Scope *s = this; s; s = s->outer)
            for (const Source &src : s->sources)
                if (src.alias.compare(name, Qt::CaseInsensitive) == 0)
                    return true;
        return false;
    }
};

struct SelectResult {
    QString sql;
    QStringList explicitNames;
    QSet<QString> innerTables;
    QString key; // the output column that holds its first table's key, when it shows it
};

struct Shared {
    const SavedQueryLookup *lookup = nullptr;
    const KeyLookup *keys = nullptr;
    QStringList expanding; // saved queries being expanded, against cycles
    Placeholders *params = nullptr;
    const NameResolver *resolve = nullptr;
    const LiteralForField *literalFor = nullptr;
};

class Parser {
public:
    Parser(const QString &source, Shared &shared)
        : src_(source), toks_(tokenize(source, shared.params != nullptr)), shared_(shared) {}

    QString statement();
    SelectResult selectStatement();
    QString expressionOnly();

private:
    // --- token access ---------------------------------------------------------------------
    const Token &peek(int k = 0) const {
        const size_t i = std::min(pos_ + size_t(k), toks_.size() - 1);
        return toks_[i];
    }
    const Token &next() {
        const Token &t = toks_[pos_];
        if (pos_ + 1 < toks_.size())
            ++pos_;
        return t;
    }
    bool isKw(int k, const char *kw) const {
        const Token &t = peek(k);
        return t.type == Tok::Ident && t.text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
    }
    bool isOp(int k, const char *op) const {
        const Token &t = peek(k);
        return t.type == Tok::Op && t.text == QLatin1String(op);
    }
    bool acceptKw(const char *kw) {
        if (!isKw(0, kw))
            return false;
        next();
        return true;
    }
    bool acceptOp(const char *op) {
        if (!isOp(0, op))
            return false;
        next();
        return true;
    }
    void expectKw(const char *kw) {
        if (!acceptKw(kw))
            fail(QStringLiteral("expected %1 %2").arg(QLatin1String(kw), where()), src_);
    }
    void expectOp(const char *op) {
        if (!acceptOp(op)) {
            if (QLatin1String(op) == QLatin1String(")"))
                fail(QStringLiteral("missing ) %1").arg(where()), src_);
            fail(QStringLiteral("expected '%1' %2").arg(QLatin1String(op), where()), src_);
        }
    }
    QString where() const {
        const Token &t = peek();
        if (t.type == Tok::End)
            return QStringLiteral("at the end");
        return QStringLiteral("at '%1'").arg(src_.mid(t.pos, 20).trimmed());
    }
    QString stray() const {
        const Token &t = peek();
        if (t.type == Tok::Op && t.text == QLatin1String(";"))
            return QStringLiteral("a second statement or ';' is not allowed");
        if (t.type == Tok::Op && t.text == QLatin1String(")"))
            return QStringLiteral("extra ) %1").arg(where());
        return QStringLiteral("missing operator %1").arg(where());
    }
    void finish() {
        if (isOp(0, ";") && peek(1).type == Tok::End)
            next();
        if (peek().type != Tok::End)
            fail(stray(), src_);
    }

    QString nameToken();

    // --- saved queries --------------------------------------------------------------------
    std::optional<QString> savedSql(const QString &name);
    void enterSaved(const QString &name);
    std::optional<QString> expandSaved(const QString &name, bool mustSelect);

    // --- statements -----------------------------------------------------------------------
    SelectResult select(const Scope *outer);
    size_t fromPosition() const;
    static bool isKey(const Source *keyed, const Ex &e);
    QStringList columnList(const Scope &scope, const Source *keyed, SelectResult &res, bool &allTables,
                           QSet<QString> &tablesUsed);
    QString whereToHaving(const Scope &scope, bool &grouped);
    QString orderByList(const Scope &scope, const Source *keyed, bool &total, bool &descending);
    static QString topLimit(const QString &n, bool percent, const QString &body, const QString &orderBy);
    int starItemLength() const;
    QString fromList(Scope &scope);
    QString joinChain(Scope &scope);
    QString subquerySource(Scope &scope, const QString &alias, const SelectResult &sub);
    QString fromPrimary(Scope &scope);
    QString deleteStatement();
    void finishClauseCheck();
    QString updateStatement();
    QString insertStatement();

    // --- expressions ----------------------------------------------------------------------
    void link(int &count) const;
    Ex expr(const Scope *scope);

    struct Nest {
        explicit Nest(Parser &p) : p_(p) {
            if (++p_.nesting_ > MaxNesting) {
                --p_.nesting_;
                fail(QStringLiteral("expression nested too deeply"), p_.src_);
            }
        }
        ~Nest() { --p_.nesting_; }
        Nest(const Nest &) = delete;
        Nest &operator=(const Nest &) = delete;
        Parser &p_;
    };
    template <typename Accept, typename Join>
    Ex chain(const Scope *scope, Ex (Parser::*operand)(const Scope *), Accept accept, Join join);
    Ex orExpr(const Scope *scope);
    Ex andExpr(const Scope *scope);
    Ex notExpr(const Scope *scope);
    static QString collated(const Ex &e);
    Ex asFieldValue(const Ex &field, const Ex &operand, const Scope *scope) const;
    Ex comparison(const Scope *scope);
    Ex concat(const Scope *scope);
    Ex additive(const Scope *scope);
    static Ex numericResult(Ex e);
    Ex modulo(const Scope *scope);
    Ex intDiv(const Scope *scope);
    Ex multiplicative(const Scope *scope);
    Ex unary(const Scope *scope);
    Ex power(const Scope *scope);
    Ex primary(const Scope *scope);
    static QStringList resolveQualifier(QStringList parts, const Scope &scope);
    Ex columnRef(QStringList parts, const Scope *scope) const;
    Ex functionCall(const Scope *scope);

    QString src_;
    std::vector<Token> toks_;
    size_t pos_ = 0;
    int nesting_ = 0;
    Shared &shared_;
};

} // namespace platform::db::jet::parsing
