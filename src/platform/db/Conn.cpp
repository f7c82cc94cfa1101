/*
 * Keeps one SQLite connection's memory of its file: prepared statements, table descriptions read
 * from the catalogue, saved queries, translated statement texts, and plans and order choices that
 * stand only while the schema version and the write counts do. Caches are keyed by statement text
 * or by folded name, and each bounded one is emptied whole at its limit rather than losing single
 * entries. forgetOnSchemaChange runs at the head of each schema-dependent lookup, so a moved
 * schema_version empties origins, order choices and dynaset plans before any is read. loadCatalog
 * must run before table and savedQuery can find anything, and close abandons and resets open reads
 * before the handle goes.
 */
#include "platform/db/Conn.h"
#include "platform/db/SourcePlan.h"

namespace platform::db::detail {

// Closing here lets a Conn dropped without an explicit close still abandon its unfinished reads
// and release the handle; close sets db to null, so a second call leaves the handle alone.
Conn::~Conn() { close(); }

sqlite3_stmt *Conn::cached(const QString &sql, bool mayFail) {
    const std::string key = sql.toStdString();
    auto it = stmtCache.find(key);
    if (it == stmtCache.end()) {
        // With mayFail, tryPrepare gives an empty Stmt instead of an error; the failure is not
        // kept, so the same text is prepared again on its next call.
        Stmt s = mayFail ? tryPrepare(db, sql, true) : prepare(db, sql, true);
        if (!s)
            return nullptr;
        // At 128 statements the whole cache is emptied, destroying every kept Stmt, which is why a
        // returned handle may be used only until the next call.
        if (stmtCache.size() >= 128)
            stmtCache.clear();
        it = stmtCache.emplace(key, std::move(s)).first;
    }
    sqlite3_stmt *s = it->second.get();
    // Reset and cleared bindings hand the caller a fresh statement even when its last user left it
    // mid-step or with values bound.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return s;
}

// Slots are given once per folded name, in the order first asked, from 0: "songs" then "albums"
// get 0 and 1, and "songs" asked again gets 0. A new slot starts at 0, so tableGen reads blindGen_
// for it until a write marks it.
int Conn::tableSlot(const QString &foldedTable) {
    const auto it = tableSlots_.constFind(foldedTable);
    if (it != tableSlots_.constEnd())
        return *it;
    tableGens_.push_back(0);
    const int slot = int(tableGens_.size() - 1);
    tableSlots_.insert(foldedTable, slot);
    return slot;
}

void Conn::forgetOnSchemaChange() {
    sqlite3_stmt *version = cached(QStringLiteral("PRAGMA schema_version"));
    // -1 stands for "no row", which also equals the starting originsSchema, so nothing is cleared
    // in that case.
    const int schema = step(db, version) ? sqlite3_column_int(version, 0) : -1;
    sqlite3_reset(version); // no read stays open
    if (schema != originsSchema) {
        originsCache.clear();
        orderChoices.clear();
        dynasetPlans.clear();
        originsSchema = schema;
    }
}

// A choice stands only while no table it counted has been written since its gen; slot -1 compares
// against gen(), so any write at all drops it. Example: kept at gen 7 with counted slot 2; a write
// to slot 2 moves tableGen(2) to 8 > 7, so it is erased and nullptr tells the caller to decide
// again.
const Conn::OrderChoice *Conn::orderChoice(const QString &sql) {
    forgetOnSchemaChange();
    const auto it = orderChoices.find(sql.toStdString());
    if (it == orderChoices.end())
        return nullptr;
    for (const int slot : it->second.countedSlots)
        if ((slot < 0 ? gen() : tableGen(slot)) > it->second.gen) {
            orderChoices.erase(it);
            return nullptr;
        }
    return &it->second;
}

void Conn::keepOrderChoice(const QString &sql, OrderChoice choice) {
    // At 256 choices all are dropped at once.
    if (orderChoices.size() >= 256)
        orderChoices.clear();
    orderChoices.insert_or_assign(sql.toStdString(), std::move(choice));
}

// A plan stands while the schema does and, when it followed an order choice (non-empty
// plannedOrder), only while that choice still stands. The orderChoice call may itself erase the
// choice.
std::shared_ptr<const DynasetPlan> Conn::dynasetPlan(const QString &sql) {
    forgetOnSchemaChange();
    const auto it = dynasetPlans.find(sql.toStdString());
    if (it == dynasetPlans.end())
        return nullptr;
    if (!it->second->plannedOrder.isEmpty() && !orderChoice(it->second->plannedOrder)) {
        dynasetPlans.erase(it);
        return nullptr;
    }
    return it->second;
}

void Conn::keepDynasetPlan(const QString &sql, std::shared_ptr<const DynasetPlan> plan) {
    // At 128 plans all are dropped at once.
    if (dynasetPlans.size() >= 128)
        dynasetPlans.clear();
    dynasetPlans.insert_or_assign(sql.toStdString(), std::move(plan));
}

// Failures are kept too, as an empty optional, so a SELECT that does not prepare is not prepared
// again until the schema changes or the cache is emptied.
const ColumnOrigins *Conn::origins(const QString &sql) {
    forgetOnSchemaChange();
    // The cache is emptied before the lookup, so a full cache loses even the answer about to be
    // asked; a pointer returned earlier must not be kept across a later origins call or a schema
    // change.
    if (originsCache.size() >= 256)
        originsCache.clear();
    const std::string key = sql.toStdString();
    auto it = originsCache.find(key);
    if (it == originsCache.end()) {
        std::optional<ColumnOrigins> found;
        // The statement is prepared without the cache flag and is freed at the end of the block;
        // only the names SQLite reports for each column are kept.
        if (Stmt s = tryPrepare(db, sql)) {
            found.emplace();
            // A column from an expression has null names, kept as null QByteArrays.
            const auto text = [](const char *z) { return z ? QByteArray(z) : QByteArray(); };
            for (int i = 0; i < sqlite3_column_count(s.get()); ++i)
                found->push_back({text(sqlite3_column_database_name(s.get(), i)),
                                  text(sqlite3_column_table_name(s.get(), i)),
                                  text(sqlite3_column_origin_name(s.get(), i))});
        }
        it = originsCache.emplace(key, std::move(found)).first;
    }
    return it->second ? &*it->second : nullptr;
}

void Conn::close() {
    // The loop ends only as each abandon takes its list out of unfinishedReads.
    while (!unfinishedReads.empty())
        unfinishedReads.back()->abandon();
    resetStandingReads();
    // Cached statements belong to the handle, so they are dropped before it closes.
    originsCache.clear();
    orderChoices.clear();
    stmtCache.clear();
    forgetTranslations();
    if (db) {
        sqlite3_close_v2(db); // statements still held by recordsets are finalized by them
        db = nullptr;
    }
    // A closed handle holds no transaction, so the flag is cleared even when db was already null.
    inTrans = false;
}

DbError Conn::closedError() {
    return DbError(errn::ObjectClosed, QStringLiteral("Object invalid or no longer set (the database is closed)."));
}

void Conn::check() const {
    if (!db)
        throw closedError();
}

// Translations and table descriptions were made against the old catalogue, so they are forgotten
// before the names are read again.
void Conn::loadCatalog() {
    forgetTranslations();
    tableNames.clear();
    tableInfos.clear();
    queries.clear();
    {
        // The underscore is a LIKE wildcard, so it is escaped to match SQLite's own tables named
        // "sqlite_" literally, and only those are left out.
        Stmt s = prepare(
            db, QStringLiteral(
                    "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"));
        while (step(db, s.get())) {
            const QString n = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s.get(), 0)));
            // The folded name maps to the spelling stored in the file; of two names that fold
            // alike, the later one read wins.
            tableNames.insert(fold(n), n);
        }
    }
    // orv_queries must exist: prepare reports an error instead of returning an empty statement.
    Stmt q = prepare(db, QStringLiteral("SELECT Name, SQL FROM orv_queries"));
    while (step(db, q.get())) {
        Query query;
        query.name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(q.get(), 0)));
        query.sql = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(q.get(), 1)));
        queries.insert(fold(query.name), query);
    }
}

// A description is built on first ask and kept by folded stored name; the returned pointer is
// owned by tableInfos and stands until loadCatalog clears it.
const TableInfo *Conn::table(const QString &name) {
    const auto it = tableNames.constFind(fold(name));
    if (it == tableNames.constEnd())
        return nullptr;
    // Keying by the stored spelling, not the asked one, makes every spelling of a name share one
    // entry.
    const std::string key = fold(*it).toStdString();
    if (auto found = tableInfos.find(key); found != tableInfos.end())
        return found->second.get();

    auto info = std::make_unique<TableInfo>();
    info->name = *it;
    {
        Stmt s = prepare(db, QStringLiteral("PRAGMA table_info(%1)").arg(quoteName(info->name)));
        int pkCount = 0;
        while (step(db, s.get())) {
            ColumnInfo c;
            c.name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s.get(), 1)));
            const char *decl = reinterpret_cast<const char *>(sqlite3_column_text(s.get(), 2));
            c.declType = QString::fromUtf8(decl);
            c.kind = kindFromDecl(decl);
            // A NULL default leaves defaultSql empty, distinct from a default written as text.
            if (sqlite3_column_type(s.get(), 4) != SQLITE_NULL)
                c.defaultSql = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s.get(), 4)));
            c.primaryKey = sqlite3_column_int(s.get(), 5) > 0;
            if (c.primaryKey)
                ++pkCount;
            info->columns.push_back(c);
        }
        // integerKey is set only when exactly one key column exists and it is declared exactly
        // INTEGER, in any case: "INT" or a two-column key gives none.
        for (const auto &c : info->columns)
            if (c.primaryKey && pkCount == 1 && c.declType.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
                info->integerKey = c.name;
    }
    {
        Stmt s = prepare(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1"));
        const QByteArray n = info->name.toUtf8();
        sqlite3_bind_text(s.get(), 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
        // The word anywhere in the table's CREATE text sets autoIncrement.
        if (step(db, s.get()))
            info->autoIncrement = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s.get(), 0)))
                                      .contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);
    }
    // Indexes named "<table>__<name>" are the table's named indexes.
    {
        Stmt s = prepare(db, QStringLiteral("PRAGMA index_list(%1)").arg(quoteName(info->name)));
        const QString prefix = info->name + QStringLiteral("__");
        while (step(db, s.get())) {
            const QString sqliteName =
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s.get(), 1)));
            // Only indexes named with the table's name and "__", in any case, are kept; others,
            // such as SQLite's automatic indexes, are skipped.
            if (!sqliteName.startsWith(prefix, Qt::CaseInsensitive))
                continue;
            IndexInfo ix;
            ix.sqliteName = sqliteName;
            // Example: "Songs__Title" on table Songs gives the name "Title".
            ix.name = sqliteName.mid(prefix.size());
            ix.unique = sqlite3_column_int(s.get(), 2) != 0;
            Stmt c = prepare(db, QStringLiteral("PRAGMA index_info(%1)").arg(quoteName(sqliteName)));
            while (step(db, c.get()))
                ix.columns << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(c.get(), 2)));
            info->indexes.push_back(ix);
        }
    }
    // The integer key has no entry in index_list, so a unique "PrimaryKey" index over it is added
    // unless a named one already exists.
    if (!info->integerKey.isEmpty() && !info->index(QStringLiteral("PrimaryKey"))) {
        IndexInfo pk;
        pk.name = QStringLiteral("PrimaryKey");
        pk.columns << info->integerKey;
        pk.unique = true;
        info->indexes.push_back(pk);
    }
    // The pointer is taken before the unique_ptr moves into the map.
    const TableInfo *result = info.get();
    tableInfos.emplace(key, std::move(info));
    return result;
}

// Trims the name, strips one pair of brackets and looks it up folded: "[Recent]" and "recent" find
// the same query. The stored text is returned untranslated.
std::optional<QString> Conn::savedQuery(const QString &name) const {
    QString n = name.trimmed();
    if (n.startsWith(u'[') && n.endsWith(u']'))
        n = n.mid(1, n.size() - 2);
    const auto it = queries.constFind(fold(n));
    if (it == queries.constEnd())
        return std::nullopt;
    return it->sql;
}

jet::SavedQueryLookup Conn::lookup() const {
    // The lookup captures this, so it must not outlive the Conn.
    return [this](const QString &name) { return savedQuery(name); };
}

jet::KeyLookup Conn::keyLookup() const {
    // Reading a table's description only fills the cache of descriptions.
    return [self = const_cast<Conn *>(this)](const QString &name) -> std::optional<QString> {
        const TableInfo *t = self->table(name);
        // Non-tables and tables without a single INTEGER key give no key name.
        if (!t || t->integerKey.isEmpty())
            return std::nullopt;
        return t->integerKey;
    };
}

// Texts built with values written into them are many: the memory of translations is bounded.
constexpr qsizetype kTranslationsKept = 512;

// Looks first in translationsSeen, then in translations by text, and only then translates; each
// result found or made is put into translationsSeen before it is returned.
QString Conn::translate(const QString &jetSql) const {
    if (const QString *seen = translationsSeen.find(jetSql))
        return *seen;
    auto it = translations.constFind(jetSql);
    if (it == translations.constEnd()) {
        QString sql = jet::translateStatement(jetSql, lookup(), nullptr, keyLookup());
        // At kTranslationsKept (512) entries all translations are dropped at once.
        if (translations.size() >= kTranslationsKept)
            translations.clear();
        it = translations.insert(jetSql, sql);
    }
    return translationsSeen.put(jetSql, *it);
}

QString Conn::translate(const QString &jetSql, const QVariantList &values) const {
    // Without values no marks are counted, so the unmarked translation is used.
    if (values.isEmpty())
        return translate(jetSql);
    const std::pair<QString, int> *found = markedTranslationsSeen.find(jetSql);
    if (!found) {
        auto it = markedTranslations.constFind(jetSql);
        if (it == markedTranslations.constEnd()) {
            // The count starts at 0; translateStatement raises it for each ? mark it turns into a
            // kSourceParams name.
            jet::Placeholders marks{kSourceParams, 0};
            QString sql = jet::translateStatement(jetSql, lookup(), &marks, keyLookup());
            if (markedTranslations.size() >= kTranslationsKept)
                markedTranslations.clear();
            it = markedTranslations.insert(jetSql, {std::move(sql), marks.count});
        }
        found = &markedTranslationsSeen.put(jetSql, *it);
    }
    // The count is checked on every call, cache hit or not, because each call brings its own
    // values.
    checkParamCount(jet::Placeholders{kSourceParams, found->second}, values);
    return found->first;
}

} // namespace platform::db::detail
