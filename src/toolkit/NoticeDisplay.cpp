#include "toolkit/NoticeDisplay.h"

#include "platform/CodePage932.h"
#include "toolkit/ApplicationTitle.h"
#include "toolkit/NoticeBox.h"
#include "toolkit/NoticeSink.h"
#include "toolkit/QtText.h"

#include <QMessageBox>

namespace {

NoticeSink* sink = nullptr;

QMessageBox::Icon iconOf(NoticeKind kind) {
    switch (kind) {
    case NoticeKind::Information:
        return QMessageBox::NoIcon;
    case NoticeKind::Failure:
        return QMessageBox::Critical;
    case NoticeKind::ApplicationError:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

void showModalBox(const Notice& notice) {
    // No parent: the box is centred on the screen, not on the main window.
    NoticeBox box(iconOf(notice.kind), QtText::ToQt(notice.caption), QtText::ToQt(notice.text));
    if (notice.kind == NoticeKind::ApplicationError)
        box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

} // namespace

void NoticeDisplay::Show(const Notice& notice) {
    if (sink != nullptr)
        sink->Show(notice);
    else
        showModalBox(notice);
}

NoticeSink* NoticeDisplay::ReplaceSink(NoticeSink* replacement) {
    NoticeSink* previous = sink;
    sink = replacement;
    return previous;
}

void ShowNotice(std::string_view text) {
    NoticeDisplay::Show(
        {NoticeKind::Information, ApplicationTitle::NoticeCaption(),
         platform::Text(platform::CodePage932::cut(text, platform::MaxTextLength))});
}
