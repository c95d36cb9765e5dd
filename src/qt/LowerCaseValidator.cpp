/*
 * Lowers the whole input in place and accepts every text.
 */
#include "qt/LowerCaseValidator.h"

namespace velmar::qt {

QValidator::State LowerCaseValidator::validate(QString& input, int& /*position*/) const
{
    input = input.toLower();
    return Acceptable;
}

} // namespace velmar::qt
