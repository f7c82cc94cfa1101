/*
 * Lists one folder when it is opened. Readable entries that are not hidden come from QDir, folders
 * first, then by name ignoring case. Only folders and regular files become ShellItems, plus a
 * hidden file the caller chose by name. A separate readdir pass collects the names that are not
 * valid UTF-8, which QDir cannot list, sorted by their bytes. getDetailsOf maps a column through
 * detailOfColumn for the folder's version and asks the item for that detail.
 */
#include "platform/shell/ShellFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace platform::shell {

namespace {

bool validUtf8(const char *name) {
    // A name is valid when decoding all of its bytes raises no error.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(QByteArrayView(name, qsizetype(std::strlen(name))));
    return !utf8.hasError();
}

// What Qt's listing leaves out of a folder: it names entries by text only, and drops those
// whose names do not decode.
std::vector<UndecodableEntry> undecodableEntries(const QString &path) {
    std::vector<UndecodableEntry> entries;
    DIR *dir = ::opendir(QFile::encodeName(path).constData());
    if (!dir)
        return entries;
    while (const dirent *e = ::readdir(dir)) {
        // Names starting with '.' are skipped; this drops ".", ".." and hidden entries, as the
        // QDir listing does.
        if (e->d_name[0] == '.' || validUtf8(e->d_name))
            continue;
        bool folder = e->d_type == DT_DIR;
        // Some file systems leave the type unknown. A link is followed by fstatat (flags 0), and a
        // failed stat counts as no folder.
        if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
            struct stat st {};
            folder = ::fstatat(::dirfd(dir), e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        entries.push_back({QByteArray(e->d_name), folder});
    }
    ::closedir(dir);
    std::sort(entries.begin(), entries.end(),
              [](const UndecodableEntry &a, const UndecodableEntry &b) { return a.name < b.name; });
    return entries;
}

} // namespace

ShellFolder::ShellFolder(QString path, int winMajorVersion, std::vector<ShellItem> items,
                         std::vector<UndecodableEntry> undecodable)
    : path_(std::move(path)), winMajorVersion_(winMajorVersion), items_(std::move(items)),
      undecodable_(std::move(undecodable)) {}

std::unique_ptr<ShellFolder> ShellFolder::nameSpace(const QString &path, int winMajorVersion, const QString &chosen) {
    const QFileInfo info(path);
    // An empty path is refused before QDir could take it as the current folder.
    if (path.isEmpty() || !info.isDir() || !info.isReadable())
        return nullptr;
    const QDir dir(path);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::DirsFirst | QDir::Name | QDir::IgnoreCase);
    std::vector<ShellItem> items;
    items.reserve(std::size_t(entries.size()));
    // Devices, pipes, sockets and broken links are neither folder nor file, so they are dropped.
    for (const QFileInfo &e : entries)
        if (e.isDir() || e.isFile()) // a link counts as what it leads to
            items.emplace_back(e);
    if (!chosen.isEmpty()) {
        const QFileInfo file(dir.filePath(chosen));
        // Only a hidden regular file named without a slash is added; a visible one is already
        // listed and would appear twice.
        if (file.isHidden() && file.isFile() && !chosen.contains(QLatin1Char('/')))
            items.emplace_back(file);
    }
    return std::unique_ptr<ShellFolder>(
        new ShellFolder(path, winMajorVersion, std::move(items), undecodableEntries(path)));
}

QString ShellFolder::getDetailsOf(const ShellItem &item, int column) const {
    // A column unknown for this version maps to Detail::None, which gives the empty text.
    return item.detail(detailOfColumn(column, winMajorVersion_));
}

} // namespace platform::shell
