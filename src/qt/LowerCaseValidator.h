#pragma once

#include <QValidator>

namespace velmar::qt {

// Turns typed and pasted letters into lower case, and refuses nothing.
class LowerCaseValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;

    State validate(QString& input, int& position) const override;
};

} // namespace velmar::qt
