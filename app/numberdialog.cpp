// NumberDialog: asks for a whole number up to 10^18.
#include "numberdialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

#include "numbertext.h"
#include "layout.h"

// Asks for one number and closes with it only once the text has passed the reader, the lower bound
// and the optional check_. Ok leads to accept(), which either stores number_ and closes, or shows
// the reason in the label under the field and stays open. After a cancel number() is therefore
// empty. setMaximum() and setCheck() count from the next accept(), so they belong before the
// dialog is run.
NumberDialog::NumberDialog(QWidget* parent, const QString& title, const QString& prompt, const QString& acceptText,
    std::uint64_t minimum, const QString& belowMinimum, std::optional<std::uint64_t> initial)
    : QDialog(parent), field_(new QLineEdit(this)), message_(new QLabel(this)), minimum_(minimum),
      belowMinimum_(belowMinimum), maximum_(varnik::MaxViewNumber)
{
    setObjectName(QStringLiteral("NumberDialog"));
    setWindowTitle(title);
    auto* label = new QLabel(prompt, this);
    field_->setObjectName(QStringLiteral("NumberField"));
    field_->setPlaceholderText(QStringLiteral("1.000.000.000.000"));
    if (initial) {
        field_->setText(QString::number(*initial));
        field_->selectAll();
    }
    message_->setObjectName(QStringLiteral("NumberMessage"));
    QPalette warning = message_->palette();
    warning.setColor(QPalette::WindowText, QColor(170, 0, 0));
    message_->setPalette(warning);
    message_->hide();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(acceptText);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    connect(buttons, &QDialogButtonBox::accepted, this, &NumberDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &NumberDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(field_);
    layout->addWidget(message_);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize); // grows with the message, shrinks without it
}

void NumberDialog::accept()
{
    QString refusal;
    try {
        // 0 is no number a spiral shows, so the reader refuses it; a seed may be 0.
        const std::uint64_t number = minimum_ == 0 && field_->text().trimmed() == QStringLiteral("0")
            ? 0
            : varnik::ReadGermanNumber(field_->text().toStdString(), maximum_);
        // The lower bound comes first, so check_ sees only numbers of at least minimum_: with a
        // minimum of 2, a 1 gets belowMinimum_. Without a check_ the empty text means taken.
        refusal = number < minimum_ ? belowMinimum_ : check_ ? check_(number) : QString();
        if (refusal.isEmpty()) {
            // Stored before the base class closes the dialog and emits accepted(), so a slot there
            // can already read number().
            number_ = number;
            QDialog::accept();
            return;
        }
    } catch (const std::invalid_argument& error) {
        refusal = QString::fromStdString(error.what());
    }
    // The full stop is added here for all three sources of a refusal, so their texts come without
    // one.
    message_->setText(refusal + QLatin1Char('.'));
    message_->show();
    field_->setFocus();
}
