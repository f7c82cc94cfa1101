/*
 * Routes every prompt through one process-wide service: prompts() returns the service a caller
 * installed with setPrompts, or else a Qt implementation built on first use. openWithDesktop asks
 * that service to open a URL and, when it fails, shows a warning box through the same service, so
 * an installed service sees both steps.
 */
#include "platform/ui/PromptService.h"

#include "platform/ui/QtPrompts.h"

#include <QFileInfo>

namespace platform::ui {

namespace {
// Not owned; nullptr selects the Qt implementation.
PromptService *override_ = nullptr;
}

PromptService *currentPromptOverride() { return override_; }

PromptService &prompts() {
    if (override_)
        return *override_;
    // Created only on the first call made with no override installed, and kept afterwards.
    static QtPrompts qt;
    return qt;
}

void setPrompts(PromptService *service) { override_ = service; }

bool openWithDesktop(const QUrl &url) {
    if (prompts().openUrl(url))
        return true;
    // Puts an empty line between the explanation and the path or address.
    const QString crLf2 = QStringLiteral("\r\n\r\n");
    MessageRequest box;
    box.buttons = Buttons::OK;
    box.icon = Icon::Exclamation;
    box.selectableText = true;
    if (url.isLocalFile()) {
        const QString path = url.toLocalFile();
        if (QFileInfo(path).isDir()) {
            box.title = QStringLiteral("Folder not opened");
            box.text = QStringLiteral("The folder could not be opened: this desktop has no file manager set up to "
                                      "open it. You can select its path here and copy it.") +
                       crLf2 + path;
        } else {
            box.title = QStringLiteral("File not opened");
            box.text = QStringLiteral("The file could not be opened: this desktop has no program set up to open it. "
                                      "You can select its path here and copy it.") +
                       crLf2 + path;
        }
    } else {
        // Shown as the desktop was handed it, so a copy pasted into a browser finds the same page.
        box.title = QStringLiteral("Address not opened");
        box.text = QStringLiteral("The address could not be opened: this desktop has no web browser or other "
                                  "program set up to open it. You can select it here and copy it.") +
                   crLf2 + url.toString(QUrl::FullyEncoded);
    }
    // The answer is ignored: the box has only OK.
    prompts().message(box);
    return false;
}

} // namespace platform::ui
