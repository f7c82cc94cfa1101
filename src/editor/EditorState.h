#pragma once
// The editor's own variables of core::AppState that the windows it opens change as well (the
// picture window and the song notes window): they change them through here, so that the editor
// stays the one writer of its state.
namespace editor {

// Marks the shown record changed, so that leaving it asks to save it: a field, a picture slot or
// the song's notes changed.
void markRecordChanged();

// Puts the changed mark back as it was before a window loaded the record's text into a box of
// its own: loading is not a change.
void restoreRecordChanged(bool changed);

} // namespace editor
