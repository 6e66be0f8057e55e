/*
 * Turns notices into modal boxes on the screen. ShowNotice builds an Information notice and hands
 * it to NoticeDisplay::Show, which passes it to the sink the seam yields. The standard sink,
 * ModalBoxes, makes a new NoticeBox for each notice and stays in its event loop until the user
 * dismisses it.
 */
#include "toolkit/NoticeDisplay.h"

#include "platform/CodePage932.h"
#include "toolkit/ApplicationTitle.h"
#include "toolkit/NoticeBox.h"
#include "toolkit/QtText.h"

#include <QMessageBox>

namespace {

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

// The program's own boxes: real modal ones.
class ModalBoxes : public NoticeSink {
public:
    void Show(const Notice& notice) override {
        // No parent: the box is centred on the screen, not on the main window.
        NoticeBox box(iconOf(notice.kind), QtText::ToQt(notice.caption), QtText::ToQt(notice.text));
        if (notice.kind == NoticeKind::ApplicationError)
            box.setWindowModality(Qt::ApplicationModal);
        box.exec();
    }
};

NoticeSink& modalBoxes() {
    static ModalBoxes boxes;
    return boxes;
}

} // namespace

// constinit sets the seam up at compile time, so even code running during static initialisation
// finds modalBoxes in place.
constinit platform::Seam<NoticeSink> noticeSinkSeam(&modalBoxes);

void NoticeDisplay::Show(const Notice& notice) {
    noticeSinkSeam.get().Show(notice);
}

void ShowNotice(std::string_view text) {
    NoticeDisplay::Show(
        {NoticeKind::Information, ApplicationTitle::NoticeCaption(),
         platform::Text(platform::CodePage932::cut(text, platform::MaxTextLength))});
}
