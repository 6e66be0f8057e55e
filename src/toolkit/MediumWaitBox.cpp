#include "toolkit/MediumWaitBox.h"

#include "platform/CodePage932.h"
#include "toolkit/ApplicationTitle.h"
#include "toolkit/EnterKey.h"
#include "toolkit/QtText.h"
#include "toolkit/TBitBtn.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

MediumWaitBox::MediumWaitBox(QWidget* parent, std::string_view path)
    : QDialog(parent), path_(new QLabel(this)), cancel_(new TBitBtn(this)), centring_(*this) {
    // The program's face, whose backslash is the yen sign, as in the main window's fields.
    QFont face = font();
    face.setFamilies({QStringLiteral("IPAGothic")});
    setFont(face);
    setWindowTitle(QtText::ToQt(ApplicationTitle::NoticeCaption()));
    setWindowModality(Qt::ApplicationModal);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* saying = new QLabel(
        QtText::ToQt(platform::CodePage932::encode(u"ドライブの応答を待っています")), this);
    saying->setTextFormat(Qt::PlainText);
    path_->setTextFormat(Qt::PlainText);
    path_->setText(QtText::ToQt(path));
    path_->setMinimumWidth(320);

    cancel_->SetCaption("Cancel");
    cancel_->SetKind(bkAbort);
    cancel_->setMinimumWidth(89);
    connect(cancel_, &QPushButton::clicked, this, &MediumWaitBox::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel_);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(saying);
    layout->addWidget(path_);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString MediumWaitBox::PathText() const {
    return path_->text();
}

void MediumWaitBox::reject() {
    cancel();
}

void MediumWaitBox::cancel() {
    if (cancelled_)
        return;
    cancelled_ = true;
    cancel_->setEnabled(false);
    emit CancelAsked();
}

void MediumWaitBox::closeEvent(QCloseEvent* event) {
    cancel();
    event->ignore();
}

void MediumWaitBox::keyPressEvent(QKeyEvent* event) {
    // Enter presses the focused button, as everywhere else in the program.
    if (EnterKey::IsPlain(*event)) {
        if (auto* button = qobject_cast<QAbstractButton*>(focusWidget());
            button != nullptr && button->isEnabled()) {
            button->click();
            event->accept();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void MediumWaitBox::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    centring_.Moved();
}

void MediumWaitBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centring_.Shown();
}
