/*
 * Writes the shown record's changed mark in the shared application state.
 */
#include "editor/EditorState.h"

#include "core/AppState.h"

namespace editor {

void markRecordChanged() { core::g().RecordChanged = true; }

void restoreRecordChanged(bool changed) { core::g().RecordChanged = changed; }

} // namespace editor
