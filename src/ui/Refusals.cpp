#include "ui/Refusals.h"

namespace velmar::ui {

QString RefusalText(EditResult result)
{
    switch (result) {
    case EditResult::Done:
        break;
    case EditResult::NoFileOpen:
        return QStringLiteral("没有打开存档文件。");
    case EditResult::NoGeneralSelected:
        return QStringLiteral("还没有选择武将。");
    case EditResult::SlotNotInRoster:
        return QStringLiteral("该武将不在本存档的武将名单中。");
    case EditResult::CityOutOfRange:
        return QStringLiteral("所选城池不在本存档的48座城池之中。");
    case EditResult::RulerNotListed:
        return QStringLiteral("所选君主不在本存档的君主名单中。");
    case EditResult::RulerWithoutGeneral:
        return QStringLiteral("所选君主在存档中没有对应的武将（显示为NULL），不能让武将归属于他。");
    case EditResult::RulersOwnGeneral:
        return QStringLiteral("该武将本身是一位君主，不能改投其他君主。");
    case EditResult::NoStockRecord:
        return QStringLiteral("存档中的当前君主没有可以置满的内政物品记录。");
    case EditResult::RecordCutShort:
        return QStringLiteral("存档文件在该记录处被截断，记录不完整。");
    }
    return QStringLiteral("操作被拒绝。");
}

} // namespace velmar::ui
