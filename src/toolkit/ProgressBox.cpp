/*
 * Lays out and updates the widgets that show how far a copy has come. The constructor puts the two
 * names in a grid with the byte count and the bar below, then calls SetDone(0) so that the box
 * starts with figures in it. Later SetDone calls rewrite both the count and the bar, and the
 * getters read back from the widgets what is shown.
 */
#include "toolkit/ProgressBox.h"

#include "platform/CodePage932.h"
#include "toolkit/QtText.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The bar counts in thousandths, so that files beyond 2 GiB fit its int range.
constexpr int BarSteps = 1000;

} // namespace

ProgressBox::ProgressBox(QWidget* parent, std::string_view fromFile, std::string_view toFile,
                         std::int64_t total)
    : CancellableBox(parent), from_(new QLabel(this)), to_(new QLabel(this)),
      bytes_(new QLabel(this)), bar_(new QProgressBar(this)),
      total_(std::max<std::int64_t>(total, 0)) {
    auto* names = new QGridLayout;
    names->addWidget(new QLabel(QStringLiteral("From"), this), 0, 0);
    names->addWidget(from_, 0, 1);
    names->addWidget(new QLabel(QStringLiteral("To"), this), 1, 0);
    names->addWidget(to_, 1, 1);
    names->setColumnStretch(1, 1);
    from_->setText(QtText::ToQt(fromFile));
    to_->setText(QtText::ToQt(toFile));
    // Left to itself a label guesses the format, and would render a name that looks like markup.
    for (QLabel* name : {from_, to_})
        name->setTextFormat(Qt::PlainText);
    bytes_->setTextFormat(Qt::PlainText);

    bar_->setRange(0, BarSteps);
    bar_->setTextVisible(false);
    bar_->setMinimumWidth(320);

    Content()->addLayout(names);
    Content()->addWidget(bytes_);
    Content()->addWidget(bar_);
    SetDone(0);
}

QString ProgressBox::GroupedDigits(std::int64_t bytes) {
    QString digits = QString::number(bytes);
    // Commas go in from the right, so the positions still to come do not shift: 1234567 gets one
    // at 4, then at 1. After a minus sign the bound is 1, which keeps -123 from becoming -,123.
    for (qsizetype at = digits.size() - 3; at > (digits.startsWith(QLatin1Char('-')) ? 1 : 0);
         at -= 3)
        digits.insert(at, QLatin1Char(','));
    return digits;
}

void ProgressBox::SetDone(std::int64_t done) {
    // A source that grew while it was copied has more bytes than it had at the start.
    const std::int64_t total = std::max(total_, done);
    bytes_->setText(GroupedDigits(done) + QStringLiteral(" / ") + GroupedDigits(total) +
                    QtText::ToQt(platform::CodePage932::encode(u" バイト")));
    // An empty file gives a full bar instead of dividing by zero; otherwise the fraction is cut,
    // so 1 of 3 bytes gives 333.
    bar_->setValue(total == 0 ? BarSteps
                              : static_cast<int>(static_cast<double>(done) /
                                                 static_cast<double>(total) * BarSteps));
}

QString ProgressBox::FromText() const {
    return from_->text();
}

QString ProgressBox::ToText() const {
    return to_->text();
}

QString ProgressBox::BytesText() const {
    return bytes_->text();
}

int ProgressBox::BarValue() const {
    return bar_->value();
}
