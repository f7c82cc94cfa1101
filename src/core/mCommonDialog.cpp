/*
 * Open and save file dialogs in the shape of the common dialog calls: callers pass flags, a filter
 * and in/out strings, and the answer comes back through those references and LastDlgResult.
 * VBGetOpenFileName and VBGetSaveFileName turn their bool arguments into OFN bits and both go
 * through run. run puts the filter in "|" form, builds a FileDialogRequest with requestFor and
 * asks the prompt service. On a choice it writes back the name, title, read-only state, filter
 * index and matching filter entry. On cancel it empties the strings and resets the flags and
 * index.
 */
#include "core/mCommonDialog.h"

#include "platform/ui/PromptService.h"

#include <QFileInfo>

namespace mCommonDialog {

// Both are reset at each run. LastDlgResult becomes 1 only when a file is chosen.
int LastDlgResult = 0;
int LastDlgError = 0;

namespace {

constexpr QChar Nul(u'\0');

} // namespace

platform::ui::FileDialogRequest requestFor(int flags, const QString &fileName, const QString &filter, int filterIndex,
                                           const QString &initDir, const QString &title, const QString &defaultExt) {
    platform::ui::FileDialogRequest r;
    r.title = title;
    r.fileName = fileName;
    r.filter = filter;
    r.filterIndex = filterIndex;
    r.initialDir = initDir;
    r.defaultExt = defaultExt;
    // Each request field reads one bit, so any other bits in flags have no part in the request.
    r.fileMustExist = flags & OFN_FILEMUSTEXIST;
    r.pathMustExist = flags & OFN_PATHMUSTEXIST;
    r.multiSelect = flags & OFN_ALLOWMULTISELECT;
    r.overwritePrompt = flags & OFN_OVERWRITEPROMPT;
    r.readOnly = flags & OFN_READONLY;
    r.hideReadOnly = flags & OFN_HIDEREADONLY;
    return r;
}

// Example: flags with OFN_HIDEREADONLY and OFN_READONLY and the box unticked keep OFN_READONLY
// set. Without OFN_HIDEREADONLY, the box alone decides. Every other bit passes through unchanged.
int withReadOnly(int flags, bool boxTicked) {
    const bool on = boxTicked || ((flags & OFN_HIDEREADONLY) && (flags & OFN_READONLY));
    return (flags & ~OFN_READONLY) | (on ? OFN_READONLY : 0);
}

namespace {

// The callers' filter with ":" as a second separator, in "|" form for the prompt service, and
// the NUL-separated list the chosen entry is looked up in.
QString dialogFilter(const QString &filter) {
    // Example: "Songs (*.mp3):*.mp3" becomes "Songs (*.mp3)|*.mp3". Every colon is replaced,
    // including one inside a pattern.
    QString f = filter;
    f.replace(QLatin1Char(':'), QLatin1Char('|'));
    return f;
}

QString nulList(const QString &pipeFilter) {
    // Example: "A|a|B|b" becomes "A", NUL, "a", NUL, "B", NUL, "b", then two NULs.
    QString list = pipeFilter;
    list.replace(QLatin1Char('|'), Nul);
    return list + Nul + Nul;
}

// Shared by open and save; `cancelIndex` is what FilterIndex becomes on Cancel.
bool run(bool save, int flags, QString &FileName, QString &FileTitle, bool *ReadOnly, QString &Filter, int &FilterIndex,
         const QString &InitDir, const QString &DlgTitle, const QString &DefaultExt, int &Flags, int cancelIndex) {
    LastDlgResult = 0;
    LastDlgError = 0;
    const QString pipeFilter = dialogFilter(Filter);
    const platform::ui::FileDialogRequest req =
        requestFor(flags, FileName, pipeFilter, FilterIndex, InitDir, DlgTitle, DefaultExt);
    const auto res = save ? platform::ui::prompts().saveFile(req) : platform::ui::prompts().openFile(req);
    if (res) {
        LastDlgResult = 1;
        // Each returned string is cut at its first NUL.
        FileName = StrZToStr(res->fileName);
        FileTitle = StrZToStr(res->fileTitle);
        Flags = withReadOnly(flags, res->readOnly);
        FilterIndex = res->filterIndex;
        // Filter becomes the chosen entry alone, description and pattern joined by a NUL. Example:
        // "A|a|B|b" with index 2 gives "B", NUL, "b".
        Filter = FilterLookup(nulList(pipeFilter), FilterIndex);
        // ReadOnly is only ever set true here, never cleared. The save dialog passes nullptr and
        // skips this.
        if (ReadOnly && (Flags & OFN_READONLY))
            *ReadOnly = true;
        return true;
    }
    FileName.clear();
    FileTitle.clear();
    Filter.clear();
    Flags = 0;
    // A cancelled open leaves FilterIndex at -1, and a cancelled save leaves it at 0.
    FilterIndex = cancelIndex;
    return false;
}

} // namespace

bool VBGetOpenFileName(QString &FileName, QString &FileTitle, bool FileMustExist, bool MultiSelect, bool &ReadOnly,
                       bool HideReadOnly, QString &Filter, int &FilterIndex, const QString &InitDir,
                       const QString &DlgTitle, const QString &DefaultExt, QWidget *Owner, int &Flags) {
    Q_UNUSED(Owner); // the prompt service places its dialogs itself
    // The caller's Flags add to the bools, less the hook and template bits. So an OFN_READONLY bit
    // already in Flags stays set even with ReadOnly false.
    const int flags = (FileMustExist ? OFN_FILEMUSTEXIST : 0) | (MultiSelect ? OFN_ALLOWMULTISELECT : 0) |
                      (ReadOnly ? OFN_READONLY : 0) | (HideReadOnly ? OFN_HIDEREADONLY : 0) |
                      (Flags & ~(OFN_ENABLEHOOK | OFN_ENABLETEMPLATE));
    return run(false, flags, FileName, FileTitle, &ReadOnly, Filter, FilterIndex, InitDir, DlgTitle, DefaultExt, Flags,
               -1);
}

bool VBGetSaveFileName(QString &FileName, QString &FileTitle, bool OverWritePrompt, QString &Filter, int &FilterIndex,
                       const QString &InitDir, const QString &DlgTitle, const QString &DefaultExt, QWidget *Owner,
                       int &Flags) {
    Q_UNUSED(Owner);
    // A save always hides the read-only box.
    const int flags = (OverWritePrompt ? OFN_OVERWRITEPROMPT : 0) | OFN_HIDEREADONLY |
                      (Flags & ~(OFN_ENABLEHOOK | OFN_ENABLETEMPLATE));
    return run(true, flags, FileName, FileTitle, nullptr, Filter, FilterIndex, InitDir, DlgTitle, DefaultExt, Flags, 0);
}

QString StrZToStr(const QString &s) {
    // Example: "song.mp3", NUL, "x" gives "song.mp3". A string with no NUL is returned whole.
    const qsizetype n = s.indexOf(Nul);
    return n < 0 ? s : s.left(n);
}

// The index is 1-based. An index of 0 or below counts past every entry and gives "".
QString FilterLookup(const QString &filters, int index) {
    if (filters.isEmpty())
        return {};
    qsizetype start = 0;
    for (;;) {
        const qsizetype descEnd = filters.indexOf(Nul, start);
        if (descEnd < 0)
            return {};
        const qsizetype patEnd = filters.indexOf(Nul, descEnd + 1);
        const QString entry = filters.mid(start, (patEnd < 0 ? filters.size() : patEnd) - start);
        if (index == 1)
            return entry;
        --index;
        // A patEnd of -1 means this was the last entry, so no later one can match.
        if (index == 0 || patEnd < 0)
            return {};
        start = patEnd + 1;
    }
}

// Returns true after telling the user when the last part of the path holds * or ?. FileExists
// would match such a name as a pattern rather than as itself.
bool RefusedPatternName(const QString &path) {
    const QString name = QFileInfo(path).fileName();
    if (!name.contains(QLatin1Char('*')) && !name.contains(QLatin1Char('?')))
        return false;
    platform::ui::msgBox(QStringLiteral("A file name cannot contain * or ?:\r") + name);
    return true;
}

} // namespace mCommonDialog
