/*
 * Opens the category-assign window over the song list, but only when the list exists and has rows
 * and that window is registered with OtherWindows. The second overload also requires the current
 * row to still be the record whose RecordID was saved, so a request made for one song does nothing
 * once the grid shows another.
 */
#include "songlist/ShowCategoryAssign.h"

#include "platform/ui/DataControl.h"
#include "platform/ui/MousePointer.h"
#include "songlist/NameList.h"
#include "songlist/OtherWindows.h"

namespace modMain {

void ShowCategoryAssign() {
    const auto *w = songlist::NameList::instance();
    if (!w || !w->hasRows())
        return;
    const QString name = QString::fromLatin1(songlist::OtherWindows::CategoryAssign);
    if (!songlist::OtherWindows::has(name))
        return;
    platform::ui::setMousePointer(platform::ui::MousePointer::Hourglass);
    songlist::OtherWindows::open(name);
}

void ShowCategoryAssign(qint64 savedRecordId) {
    const auto *w = songlist::NameList::instance();
    if (!w || !w->Data1->hasCurrentRow())
        return;
    try {
        // A DbError while reading the current row's RecordID counts as a mismatch, so nothing
        // opens.
        if (w->Data1->recordset()->value(QStringLiteral("RecordID")).toLongLong() != savedRecordId)
            return;
    } catch (const platform::db::DbError &) {
        return;
    }
    ShowCategoryAssign();
}

} // namespace modMain
