#include "platform/ui/Application.h"

#include "platform/db/DbError.h"
#include "platform/ui/AltChordFilter.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/PromptService.h"

#include <QImageReader>

namespace platform::ui {

Application::Application(int &argc, char **argv) : QApplication(argc, argv) {
    installEventFilter(new AltChordFilter(this));
    // Qt's own limit of 128 MB refuses a camera's 48-megapixel photo; what lies past this one is
    // no picture a user holds (a header claiming 20,000 x 15,000 pixels).
    QImageReader::setAllocationLimit(512);
}

bool Application::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportUncaught(std::current_exception());
    }
    return false;
}

void Application::reportUncaught(std::exception_ptr error) {
    QString text;
    try {
        std::rethrow_exception(error);
    } catch (const db::DbError &e) {
        text = e.description() + QStringLiteral("    Error number: ") + QString::number(e.number());
    } catch (const std::exception &e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
        text = QStringLiteral("An unexpected error occurred.");
    }
    try {
        setMousePointer(MousePointer::Default);
        msgBox(text, Buttons::OK, Icon::Critical, QStringLiteral("Error"));
    } catch (...) {
        // Nothing more can be done from inside the event loop.
    }
}

} // namespace platform::ui
