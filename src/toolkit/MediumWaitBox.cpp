/*
 * Fills the cancellable box with a fixed line above the path waited for.
 */
#include "toolkit/MediumWaitBox.h"

#include "platform/CodePage932.h"
#include "toolkit/QtText.h"

#include <QLabel>
#include <QVBoxLayout>

MediumWaitBox::MediumWaitBox(QWidget* parent, std::string_view path)
    : CancellableBox(parent), path_(new QLabel(this)) {
    auto* saying = new QLabel(
        QtText::ToQt(platform::CodePage932::encode(u"ドライブの応答を待っています")), this);
    saying->setTextFormat(Qt::PlainText);
    // Left to detect the format itself, the label could take a path with tag-like characters for
    // rich text.
    path_->setTextFormat(Qt::PlainText);
    path_->setText(QtText::ToQt(path));
    path_->setMinimumWidth(320);
    Content()->addWidget(saying);
    Content()->addWidget(path_);
}

QString MediumWaitBox::PathText() const {
    return path_->text();
}
