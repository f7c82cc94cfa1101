// The expressions of the Jet SQL translator's parser: operators by precedence, names, literals and
// function calls.
#include "platform/db/JetParser.h"

#include "platform/db/DbError.h"

namespace platform::db::jet::parsing {

QString wrap(const Ex &e, int need) { return e.prec < need ? u'(' + e.sql + u')' : e.sql; }

// "l op r" for a left-associative operator of precedence `prec`.
Ex infix(const Ex &l, const char *op, const Ex &r, int prec) {
    // The right operand must reach one level above `prec`, so an equal-precedence right side keeps
    // its parentheses and left association survives: a - (b - c) prints as "a - (b - c)", while (a
    // - b) - c prints as "a - b - c".
    return Ex{wrap(l, prec) + u' ' + QLatin1String(op) + u' ' + wrap(r, prec + 1), prec};
}

// "fn(l, r)": an operator evaluated by one of the registered functions.
Ex fnCall(const char *fn, const Ex &l, const Ex &r) {
    // Arguments are not wrapped because the call's own parentheses and commas delimit them. The
    // result is P_PRIMARY, so it never needs parentheses where it is used.
    return Ex{QLatin1String(fn) + u'(' + l.sql + QStringLiteral(", ") + r.sql + u')', P_PRIMARY};
}

namespace {

// A Jet function's name, the SQL function it becomes, and its inclusive range of argument counts.
// A null `sql` marks the functions (IIf, IsNull, Switch, Choose) for which functionCall writes a
// CASE expression itself.
struct FnDef {
    const char *jet;
    const char *sql;
    int minArgs;
    int maxArgs;
};

// Laid out by hand: the functions' table, several a line.
// clang-format off
const FnDef kFunctions[] = {
    {"Count", "count", 1, 1},   {"Sum", "sum", 1, 1},         {"Avg", "avg", 1, 1},
    {"Min", "min", 1, 1},       {"Max", "max", 1, 1},         {"First", "min", 1, 1},
    {"Last", "max", 1, 1},      {"UCase", "jet_ucase", 1, 1}, {"LCase", "jet_lcase", 1, 1},
    {"Left", "jet_left", 2, 2}, {"Right", "jet_right", 2, 2}, {"Mid", "jet_mid", 2, 3},
    {"Len", "jet_len", 1, 1},   {"Trim", "jet_trim", 1, 1},   {"LTrim", "jet_ltrim", 1, 1},
    {"RTrim", "jet_rtrim", 1, 1}, {"InStr", "jet_instr", 2, 4}, {"IIf", nullptr, 3, 3},
    {"Nz", "jet_nz", 1, 2},     {"Val", "jet_val", 1, 1},     {"Year", "jet_year", 1, 1},
    {"Month", "jet_month", 1, 1}, {"Day", "jet_day", 1, 1},   {"Date", "jet_date", 0, 0},
    {"Now", "jet_now", 0, 0},   {"Format", "jet_format", 1, 2}, {"CStr", "jet_cstr", 1, 1},
    {"CInt", "jet_cint", 1, 1}, {"CLng", "jet_clng", 1, 1},   {"CDbl", "jet_cdbl", 1, 1},
    {"Abs", "jet_abs", 1, 1},   {"Int", "jet_int", 1, 1},
    {"DateAdd", "jet_dateadd", 3, 3}, {"DateDiff", "jet_datediff", 3, 4}, {"DatePart", "jet_datepart", 2, 3},
    {"DateSerial", "jet_dateserial", 3, 3}, {"DateValue", "jet_datevalue", 1, 1},
    {"TimeValue", "jet_timevalue", 1, 1}, {"CDate", "jet_cdate", 1, 1}, {"IsDate", "jet_isdate", 1, 1},
    {"Weekday", "jet_weekday", 1, 2}, {"Hour", "jet_hour", 1, 1}, {"Minute", "jet_minute", 1, 1},
    {"Second", "jet_second", 1, 1}, {"Time", "jet_time", 0, 0}, {"MonthName", "jet_monthname", 1, 2},
    {"IsNull", nullptr, 1, 1},  {"IsNumeric", "jet_isnumeric", 1, 1}, {"CBool", "jet_cbool", 1, 1},
    {"Replace", "jet_replace", 3, 6}, {"Round", "jet_round", 1, 2}, {"Fix", "jet_fix", 1, 1},
    {"Sgn", "jet_sgn", 1, 1},   {"Str", "jet_str", 1, 1},     {"Chr", "jet_chr", 1, 1},
    {"Asc", "jet_asc", 1, 1},   {"Space", "jet_space", 1, 1}, {"String", "jet_string", 2, 2},
    {"StrComp", "jet_strcomp", 2, 3}, {"Switch", nullptr, 2, 2 * MaxChain}, {"Choose", nullptr, 2, MaxChain},
};
// clang-format on

const FnDef *findFunction(QString name) {
    // A trailing '$' is dropped, so "Left$" finds the entry for Left. The scan is linear and
    // case-blind, and the first match wins.
    if (name.endsWith(u'$'))
        name.chop(1);
    for (const FnDef &f : kFunctions)
        if (name.compare(QLatin1String(f.jet), Qt::CaseInsensitive) == 0)
            return &f;
    // With no match, functionCall throws error 3085 naming the function as written.
    return nullptr;
}

} // namespace

// --- expressions ----------------------------------------------------------------------
void Parser::link(int &count) const {
    // The count belongs to one loop at one precedence level, so a long run of operators at that
    // level throws QueryTooComplex once the count reaches MaxChain.
    if (++count >= MaxChain)
        throw DbError(err::QueryTooComplex, tooComplexDescription());
}

// Each parenthesized group, function argument and IN list item starts again here, at the loosest
// level, under a Nest guard held while it is parsed.
Ex Parser::expr(const Scope *scope) {
    const Nest n(*this);
    return orExpr(scope);
}

// operand {separator operand}, left-associative: each further operand is joined to what
// stands before it by join(left, right).
template <typename Accept, typename Join>
Ex Parser::chain(const Scope *scope, Ex (Parser::*operand)(const Scope *), Accept accept, Join join) {
    // The first operand is parsed before any separator is tested. Operands are then folded left,
    // so a OR b OR c becomes join(join(a, b), c).
    Ex l = (this->*operand)(scope);
    int links = 0;
    while (accept()) {
        link(links);
        const Ex r = (this->*operand)(scope);
        l = join(l, r);
    }
    return l;
}

// OR is the loosest level: each operand is an AND chain.
Ex Parser::orExpr(const Scope *scope) {
    return chain(
        scope, &Parser::andExpr, [this] { return acceptKw("OR"); },
        [](const Ex &l, const Ex &r) { return infix(l, "OR", r, P_OR); });
}

Ex Parser::andExpr(const Scope *scope) {
    return chain(
        scope, &Parser::notExpr, [this] { return acceptKw("AND"); },
        [](const Ex &l, const Ex &r) { return infix(l, "AND", r, P_AND); });
}

// NOT recurses into itself, so NOT NOT x nests. Its operand is wrapped at P_NOT, which
// parenthesizes a looser operand such as an OR chain.
Ex Parser::notExpr(const Scope *scope) {
    if (acceptKw("NOT")) {
        const Nest n(*this);
        const Ex e = notExpr(scope);
        return Ex{QStringLiteral("NOT ") + wrap(e, P_NOT), P_NOT};
    }
    return comparison(scope);
}

// The operand is wrapped first, so the collation applies to the whole expression and not just its
// last term.
QString Parser::collated(const Ex &e) { return wrap(e, P_COLLATE) + QStringLiteral(" COLLATE JETTEXT"); }

// A quoted text compared with a field of the criteria stands for the field's kind of value.
Ex Parser::asFieldValue(const Ex &field, const Ex &operand, const Scope *scope) const {
    // This applies only in criteria parsed without a scope, only to a quoted text literal compared
    // with a named field, and only when a literalFor callback is set. In every other case the
    // operand comes back unchanged.
    if (scope || !operand.text || field.nameParts.isEmpty() || !shared_.literalFor || !*shared_.literalFor)
        return operand;
    const auto sql = (*shared_.literalFor)(field.nameParts.last(), operand.value);
    if (!sql)
        return operand;
    Ex e{*sql, P_PRIMARY, false, true};
    // Because `numeric` is set, comparison adds no COLLATE JETTEXT to the converted value.
    e.numeric = true; // compared by the field's own rule
    return e;
}

Ex Parser::comparison(const Scope *scope) {
    Ex l = concat(scope);
    int links = 0;
    for (;;) {
        link(links);
        const Token &t = peek();
        if (t.type == Tok::Op &&
            (t.text == QLatin1String("=") || t.text == QLatin1String("<>") || t.text == QLatin1String("<") ||
             t.text == QLatin1String(">") || t.text == QLatin1String("<=") || t.text == QLatin1String(">=") ||
             t.text == QLatin1String("!="))) {
            // Jet's "!=" is written as SQLite's "<>".
            const QString op = next().text == QLatin1String("!=") ? QStringLiteral("<>") : t.text;
            // The right operand is converted when the left is a field. The left operand is
            // converted when the right is a field: in 'x' = Name, l is the literal and r carries
            // nameParts. When r was itself converted, it has no nameParts, so the second call
            // leaves l unchanged.
            Ex r = asFieldValue(l, concat(scope), scope);
            l = asFieldValue(r, l, scope);
            // Without a column on either side SQLite would compare binary: Jet compares case-blind.
            const bool ownCollation = l.column || r.column || l.numeric || r.numeric;
            const QString rs = ownCollation ? wrap(r, P_REL + 1) : collated(r);
            l = Ex{wrap(l, P_REL + 1) + u' ' + op + u' ' + rs, P_EQ};
            continue;
        }
        // NOT is taken here only when LIKE, BETWEEN or IN follows it. Any other NOT is left for
        // notExpr.
        const bool negated = isKw(0, "NOT") && (isKw(1, "LIKE") || isKw(1, "BETWEEN") || isKw(1, "IN"));
        if (negated)
            next();
        if (acceptKw("LIKE")) {
            const Ex r = concat(scope);
            // LIKE becomes a call to jet_like rather than SQLite's LIKE operator. Not LIKE negates
            // the call's result.
            const Ex like = fnCall("jet_like", l, r);
            l = negated ? Ex{QStringLiteral("NOT ") + like.sql, P_NOT} : like;
            continue;
        }
        if (acceptKw("BETWEEN")) {
            // Both bounds are converted to the kind of the tested field. The tested value gets
            // COLLATE JETTEXT unless it is a column.
            const Ex lo = asFieldValue(l, concat(scope), scope);
            expectKw("AND");
            const Ex hi = asFieldValue(l, concat(scope), scope);
            const QString ls = l.column ? wrap(l, P_REL + 1) : collated(l);
            l = Ex{ls + (negated ? QStringLiteral(" NOT BETWEEN ") : QStringLiteral(" BETWEEN ")) +
                       wrap(lo, P_REL + 1) + QStringLiteral(" AND ") + wrap(hi, P_REL + 1),
                   P_EQ};
            continue;
        }
        if (acceptKw("IN")) {
            expectOp("(");
            QString list;
            // IN takes either a subquery or a comma-separated list. Each list item is converted to
            // the kind of the tested field.
            if (isKw(0, "SELECT")) {
                list = select(scope).sql;
            } else {
                QStringList items;
                do
                    items << asFieldValue(l, expr(scope), scope).sql;
                while (acceptOp(","));
                list = items.join(QStringLiteral(", "));
            }
            expectOp(")");
            const QString ls = l.column ? wrap(l, P_REL + 1) : collated(l);
            l = Ex{ls + (negated ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN (")) + list + u')', P_EQ};
            continue;
        }
        if (negated)
            fail(QStringLiteral("missing operator after Not %1").arg(where()), src_);
        if (acceptKw("IS")) {
            const bool isNot = acceptKw("NOT");
            if (!acceptKw("NULL"))
                fail(QStringLiteral("expected Null after Is %1").arg(where()), src_);
            // IS [NOT] NULL needs the NULL keyword. IS followed by any other value is a syntax
            // error.
            l = Ex{wrap(l, P_REL + 1) + (isNot ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" IS NULL")), P_EQ};
            continue;
        }
        return l;
    }
}

// & is looser than + and -, so a & b + c concatenates a with the sum of b and c.
Ex Parser::concat(const Scope *scope) {
    // Jet's & takes Null as an empty text.
    return chain(
        scope, &Parser::additive, [this] { return acceptOp("&"); },
        [](const Ex &l, const Ex &r) { return fnCall("jet_cat", l, r); });
}

Ex Parser::additive(const Scope *scope) {
    Ex l = modulo(scope);
    int links = 0;
    for (;;) {
        link(links);
        // An operand that may be a date goes through jet_add / jet_sub, which compute dates as
        // dates; SQLite's own + would read a stored date "2026-..." as 2026.
        if (acceptOp("+")) {
            const Ex r = modulo(scope);
            // If either operand is text, + concatenates with "||": "a" + "b" gives "ab". Two
            // numeric operands use SQLite's own +. Anything else, such as a field or a date, goes
            // through jet_add.
            if (l.text || r.text)
                l = infix(l, "||", r, P_CAT);
            else if (l.numeric && r.numeric)
                l = numericResult(infix(l, "+", r, P_ADD));
            else
                l = fnCall("jet_add", l, r);
        } else if (acceptOp("-")) {
            const Ex r = modulo(scope);
            // Minus has no text case: it is a plain "-" only when both sides are numeric, and
            // otherwise goes through jet_sub.
            l = l.numeric && r.numeric ? numericResult(infix(l, "-", r, P_ADD)) : fnCall("jet_sub", l, r);
        } else {
            return l;
        }
    }
}

Ex Parser::numericResult(Ex e) {
    e.numeric = true;
    return e;
}

Ex Parser::modulo(const Scope *scope) {
    return chain(
        scope, &Parser::intDiv, [this] { return acceptKw("MOD"); },
        [](const Ex &l, const Ex &r) { return fnCall("jet_mod", l, r); });
}

Ex Parser::intDiv(const Scope *scope) {
    return chain(
        scope, &Parser::multiplicative, [this] { return acceptOp("\\"); },
        [](const Ex &l, const Ex &r) { return fnCall("jet_idiv", l, r); });
}

Ex Parser::multiplicative(const Scope *scope) {
    Ex l = unary(scope);
    int links = 0;
    for (;;) {
        link(links);
        if (acceptOp("*")) {
            l = infix(l, "*", unary(scope), P_MUL);
        } else if (acceptOp("/")) {
            // Jet divides as floating point.
            const Ex r = unary(scope);
            // The left operand is cast to REAL, so 7 / 2 gives 3.5 where SQLite's integer division
            // would give 3. The CAST's own parentheses enclose the left side, so only the right
            // side is wrapped.
            l = Ex{QStringLiteral("CAST(") + l.sql + QStringLiteral(" AS REAL) / ") + wrap(r, P_MUL + 1), P_MUL};
        } else {
            return l;
        }
    }
}

Ex Parser::unary(const Scope *scope) {
    if (acceptOp("-")) {
        const Nest n(*this);
        const Ex e = unary(scope);
        // The space after the minus keeps a doubled minus as "- - 1"; written as "--1", SQLite
        // would read the rest of the text as a comment.
        return Ex{QStringLiteral("- ") + wrap(e, P_UNARY), P_UNARY};
    }
    if (acceptOp("+")) {
        const Nest n(*this);
        return unary(scope);
    }
    return power(scope);
}

// ^ binds tighter than unary minus, so -2^2 becomes "- jet_pow(2, 2)". It folds left, so 2^3^2
// becomes jet_pow(jet_pow(2, 3), 2). An exponent may carry its own minus, as in 2^-1.
Ex Parser::power(const Scope *scope) {
    Ex l = primary(scope);
    int links = 0;
    while (acceptOp("^")) {
        link(links);
        Ex r;
        if (acceptOp("-")) {
            const Ex p = primary(scope);
            r = Ex{QStringLiteral("- ") + wrap(p, P_UNARY), P_UNARY};
        } else {
            r = primary(scope);
        }
        l = fnCall("jet_pow", l, r);
    }
    return l;
}

Ex Parser::primary(const Scope *scope) {
    const Token &t = peek();
    switch (t.type) {
    case Tok::End: fail(QStringLiteral("missing operand at the end"), src_);
    case Tok::Number: {
        // The number's text is kept as written. It is marked numeric, so + adds it, and a
        // comparison with it takes no collation.
        Ex e{next().text, P_PRIMARY};
        e.literal = e.numeric = true;
        return e;
    }
    case Tok::String: {
        const QString value = next().text;
        // The quoted SQL form is used in the output. The raw text in `value` is what asFieldValue
        // hands to literalFor.
        Ex e{sqlString(value), P_PRIMARY};
        e.literal = e.text = true;
        e.value = value;
        return e;
    }
    case Tok::Date: {
        // A date literal becomes quoted text marked as a date. It is neither text nor numeric, so
        // + and - with it go through jet_add and jet_sub.
        Ex e{sqlString(next().text), P_PRIMARY};
        e.literal = true;
        e.date = true;
        return e;
    }
    case Tok::Param: {
        next();
        Placeholders &p = *shared_.params;
        // Placeholders are numbered on from a shared base. With base 2, the first parameter here
        // becomes ?3 and the next ?4, including parameters inside subqueries.
        return Ex{u'?' + QString::number(p.base + ++p.count), P_PRIMARY};
    }
    case Tok::Op:
        if (acceptOp("(")) {
            if (isKw(0, "SELECT")) {
                const SelectResult sub = select(scope);
                expectOp(")");
                return Ex{u'(' + sub.sql + u')', P_PRIMARY};
            }
            // A grouped expression returns with its own precedence rather than its parentheses;
            // wrap restores them only where the surrounding operator needs them.
            Ex e = expr(scope);
            expectOp(")");
            return e;
        }
        if (isOp(0, ";"))
            fail(QStringLiteral("a second statement or ';' is not allowed"), src_);
        fail(QStringLiteral("missing operand %1").arg(where()), src_);
    case Tok::Ident:
    case Tok::QIdent: break;
    }

    if (t.type == Tok::Ident) {
        // True becomes -1, Jet's true value. All three constants are marked numeric, so
        // comparisons with them add no collation.
        for (const auto &[kw, sql] : {std::pair{"TRUE", "-1"}, std::pair{"FALSE", "0"}, std::pair{"NULL", "NULL"}})
            if (acceptKw(kw)) {
                Ex e{QLatin1String(sql), P_PRIMARY, false, true};
                e.numeric = true;
                return e;
            }
        // EXISTS is taken only when '(' follows it. Both tokens are skipped before SELECT is
        // required.
        if (isKw(0, "EXISTS") && isOp(1, "(")) {
            pos_ += 2;
            if (!isKw(0, "SELECT"))
                fail(QStringLiteral("expected SELECT after Exists"), src_);
            const SelectResult sub = select(scope);
            expectOp(")");
            return Ex{QStringLiteral("EXISTS (") + sub.sql + u')', P_PRIMARY};
        }
        // Any identifier followed directly by '(' is parsed as a function call.
        if (isOp(1, "("))
            return functionCall(scope);
        if (isReserved(t.text))
            fail(QStringLiteral("missing operand before '%1'").arg(t.text), src_);
    }

    // Dots and bangs both separate name parts: tblContacts!Year gives the parts tblContacts and
    // Year.
    QStringList parts{next().text};
    while (isOp(0, ".") || isOp(0, "!")) {
        next();
        parts << nameToken();
    }
    return columnRef(parts, scope);
}

// A qualifier that names a table read by an expanded saved query (tblContacts!Year over
// qryContacts) refers to that query's column.
QStringList Parser::resolveQualifier(QStringList parts, const Scope &scope) {
    // Only the qualifier, the second-to-last part, can change, and only when it is not an alias in
    // this scope. The first saved source that reads that table (compared in lower case) supplies
    // its alias.
    if (parts.size() < 2)
        return parts;
    QString &q = parts[parts.size() - 2];
    if (scope.hasAlias(q))
        return parts;
    for (const Source &s : scope.sources)
        if (s.saved && s.innerTables.contains(q.toLower())) {
            q = s.alias;
            break;
        }
    return parts;
}

Ex Parser::columnRef(QStringList parts, const Scope *scope) const {
    // Without a scope, an unqualified name goes first to the resolve callback. Its SQL is used as
    // given, and the name falls through to plain quoting only when the callback has nothing for
    // it.
    if (!scope && parts.size() == 1 && shared_.resolve && *shared_.resolve) {
        if (const auto sql = (*shared_.resolve)(parts[0])) {
            Ex e{*sql, P_PRIMARY};
            // A computed column comes back in parentheses: it has no collation of its own.
            e.column = !sql->startsWith(u'(');
            e.nameParts = parts;
            return e;
        }
    }
    if (scope) {
        // An unqualified name among several sources gets the alias of the first saved source that
        // names it explicitly. With no such source it stays bare.
        if (parts.size() == 1 && scope->sources.size() > 1) {
            // A column two joined saved queries both give ([FirstRecordID] of the duplicate
            // queries) would be ambiguous in SQLite; take the query that lists it by name.
            for (const Source &s : scope->sources)
                if (s.saved && s.explicitNames.contains(parts[0], Qt::CaseInsensitive)) {
                    parts.prepend(s.alias);
                    break;
                }
        } else {
            parts = resolveQualifier(parts, *scope);
        }
    }
    QStringList q;
    // Each part is quoted separately and the parts are joined with dots.
    for (const QString &p : parts)
        q << sqlName(p);
    Ex e{q.join(u'.'), P_PRIMARY};
    e.column = true;
    e.nameParts = parts;
    return e;
}

Ex Parser::functionCall(const Scope *scope) {
    const QString name = next().text;
    expectOp("(");
    const FnDef *fn = findFunction(name);
    if (!fn)
        throw DbError(3085, QStringLiteral("Undefined function '%1' in expression.").arg(name));
    // Only Count accepts '*', and only as its whole argument list.
    if (QLatin1String(fn->jet) == QLatin1String("Count") && acceptOp("*")) {
        expectOp(")");
        return Ex{QStringLiteral("count(*)"), P_PRIMARY};
    }
    std::vector<Ex> args;
    if (!isOp(0, ")")) {
        do
            args.push_back(expr(scope));
        while (acceptOp(","));
    }
    expectOp(")");
    // The argument count is checked against the table's range after the whole list has been
    // parsed.
    if (int(args.size()) < fn->minArgs || int(args.size()) > fn->maxArgs)
        throw DbError(err::SyntaxError,
                      QStringLiteral("Wrong number of arguments used with function '%1' in query expression '%2'.")
                          .arg(name, shortened(src_.trimmed())));
    const QLatin1String jetName(fn->jet);
    // IIf, Switch and Choose evaluate only the value they choose; Jet's True is -1.
    if (jetName == QLatin1String("IIf"))
        return Ex{QStringLiteral("CASE WHEN ") + args[0].sql + QStringLiteral(" THEN ") + args[1].sql +
                      QStringLiteral(" ELSE ") + args[2].sql + QStringLiteral(" END"),
                  P_PRIMARY};
    // Jet's True is -1, so the result is -1 or 0 rather than SQLite's 1 or 0.
    if (jetName == QLatin1String("IsNull"))
        return Ex{QStringLiteral("CASE WHEN ") + wrap(args[0], P_EQ + 1) +
                      QStringLiteral(" IS NULL THEN -1 ELSE 0 END"),
                  P_PRIMARY};
    if (jetName == QLatin1String("Switch")) {
        // Switch needs condition/value pairs, so an odd count is rejected. The CASE has no ELSE,
        // so it yields NULL when no condition holds.
        if (args.size() % 2)
            throw DbError(err::SyntaxError,
                          QStringLiteral("Wrong number of arguments used with function '%1' in query expression '%2'.")
                              .arg(name, shortened(src_.trimmed())));
        QString out = QStringLiteral("CASE");
        for (size_t i = 0; i < args.size(); i += 2)
            out += QStringLiteral(" WHEN ") + args[i].sql + QStringLiteral(" THEN ") + args[i + 1].sql;
        return Ex{out + QStringLiteral(" END"), P_PRIMARY};
    }
    if (jetName == QLatin1String("Choose")) {
        // The index comes from jet_chooseindex(first argument) and is matched against 1 to n. An
        // index with no match gives NULL, since the CASE has no ELSE.
        QString out = QStringLiteral("CASE jet_chooseindex(") + args[0].sql + u')';
        for (size_t i = 1; i < args.size(); ++i)
            out += QStringLiteral(" WHEN %1 THEN ").arg(i) + args[i].sql;
        return Ex{out + QStringLiteral(" END"), P_PRIMARY};
    }
    QStringList a;
    for (const Ex &e : args)
        a << e.sql;
    // Every other function maps by name to its registered SQL function, with its arguments passed
    // in order.
    return Ex{QLatin1String(fn->sql) + u'(' + a.join(QStringLiteral(", ")) + u')', P_PRIMARY};
}

} // namespace platform::db::jet::parsing
