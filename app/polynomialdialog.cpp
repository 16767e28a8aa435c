// PolynomialDialog: asks for the quadratic polynomial whose values are to be marked.
#include "polynomialdialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// AskPolynomial passes the polynomial marked last as text; it appears selected, so typing replaces
// it.
PolynomialDialog::PolynomialDialog(QWidget* parent, const QString& text)
    : QDialog(parent), field_(new QLineEdit(text, this)), message_(new QLabel(this))
{
    setObjectName(QStringLiteral("PolynomialDialog"));
    setWindowTitle(QStringLiteral("Polynom markieren"));
    auto* prompt = new QLabel(QStringLiteral("Polynom in k, etwa k² + k + 41 oder 4k^2 - 2k + 41:"), this);
    field_->setObjectName(QStringLiteral("PolynomialField"));
    field_->setPlaceholderText(QStringLiteral("k² + k + 41"));
    field_->selectAll();
    message_->setObjectName(QStringLiteral("PolynomialMessage"));
    QPalette warning = message_->palette();
    // A label draws its text in the WindowText colour, so changing this one entry of the copied
    // palette is enough.
    warning.setColor(QPalette::WindowText, QColor(170, 0, 0));
    message_->setPalette(warning);
    message_->hide();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Markieren"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    // Ok leads to the override below, which closes the dialog only after the text has parsed.
    connect(buttons, &QDialogButtonBox::accepted, this, &PolynomialDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PolynomialDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(field_);
    layout->addWidget(message_);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize); // grows with the message, shrinks without it
}

void PolynomialDialog::accept()
{
    try {
        // A refused text throws before the assignment, so polynomial_ stays empty until a text has
        // been read.
        polynomial_ = varnik::ParsePolynomial(field_->text().toStdString());
    } catch (const varnik::PolynomialError& error) {
        message_->setText(QString::fromStdString(error.what()) + QLatin1Char('.'));
        message_->show();
        // A click on the button may have taken the focus; it goes back so the text can be
        // corrected at once. Returning without QDialog::accept keeps the dialog open.
        field_->setFocus();
        return;
    }
    // Ends exec with Accepted, after which AskPolynomial reads polynomial().
    QDialog::accept();
}
