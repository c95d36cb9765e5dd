/*
 * Lowercases whatever is typed and accepts every input.
 */
#include "ui/LowerCaseValidator.h"

namespace velmar::ui {

QValidator::State LowerCaseValidator::validate(QString& input, int& /*position*/) const
{
    input = input.toLower();
    return Acceptable;
}

} // namespace velmar::ui
