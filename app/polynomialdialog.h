// PolynomialDialog: asks for the quadratic polynomial whose values are to be marked.
#pragma once

#include <QDialog>

#include <optional>

#include "polynomial.h"

class QLabel;
class QLineEdit;

// One text field captioned "Polynom markieren". Enter marks: a text the parser
// refuses keeps the dialog open and shows the parser's message under the field;
// Esc cancels.
class PolynomialDialog : public QDialog {
    Q_OBJECT

public:
    explicit PolynomialDialog(QWidget* parent, const QString& text = QString());

    // The polynomial read when the dialog was accepted.
    std::optional<varnik::Quadratic> polynomial() const { return polynomial_; }

    void accept() override;

private:
    QLineEdit* field_;
    QLabel* message_;
    std::optional<varnik::Quadratic> polynomial_;
};
