/*
 * Turns the save model's EditResult refusals into UTF-8 texts for message boxes. The two-argument
 * form appends the lists named in the save's refusedLists. Cities are shown by their city names.
 * Rulers are shown by the names of their generals, or as "君主N" when no roster slot can be found
 * for them.
 */
#include "window/Refusals.h"

#include "data/ReferenceTables.h"
#include "window/Names.h"

namespace velmar::window {

std::string RefusalText(EditResult result)
{
    // Done is no refusal and falls out of the switch to the general text at the end, as does any
    // value not named here.
    switch (result) {
    case EditResult::Done:
        break;
    case EditResult::NoFileOpen:
        return "没有打开存档文件。";
    case EditResult::SlotNotInRoster:
        return "该武将不在本存档的武将名单中。";
    case EditResult::CityOutOfRange:
        return "所选城池不在本存档的48座城池之中。";
    case EditResult::RulerNotListed:
        return "所选君主不在本存档的君主名单中。";
    case EditResult::RulerWithoutGeneral:
        return "所选君主在存档中没有对应的武将（显示为NULL），不能让武将归属于他。";
    case EditResult::RulersOwnGeneral:
        return "该武将本身是一位君主，不能改投其他君主。";
    case EditResult::NoStockRecord:
        return "存档中的当前君主没有可以置满的内政物品记录。";
    case EditResult::RecordCutShort:
        return "存档文件在该记录处被截断，记录不完整。";
    case EditResult::NotARulerRecord:
        return "所选君主的记录会落在城池数据之中，不能让武将归属于他。";
    case EditResult::ReadOnly:
        return "存档以只读方式打开，不能修改。";
    case EditResult::FileChangedOutside:
        return "存档已被其他程序替换或修改，没有写入任何内容。请重新打开存档。";
    case EditResult::InSeveralLists:
        return "该武将同时在几个名单中，存档的名单已经损坏。";
    case EditResult::ListCycles:
        return "名单首尾相连成环，存档的名单已经损坏。";
    case EditResult::BreaksLinks:
        return "这次修改会损坏存档的武将名单。";
    case EditResult::NothingToUndo:
        return "没有可以撤销的修改。";
    case EditResult::NothingToRedo:
        return "没有可以重做的修改。";
    case EditResult::HistoryDiffers:
        return "存档在这次修改写入的地方已经不同，不能撤销或重做。";
    case EditResult::BackupLengthDiffers:
        return "备份与存档的长度不同，不能恢复。";
    case EditResult::NotThisSavesBackup:
        return "这个备份不是本存档的备份。";
    }
    return "操作被拒绝。";
}

std::string RefusalText(EditResult result, const SaveContext& save)
{
    std::string names;
    const RefusedLists& refused = save.refusedLists;
    // Names are joined with 、; e.g. cities 3 and 7 give their two names separated by 、.
    for (const int list : refused.lists) {
        if (!names.empty())
            names += "、";
        if (refused.kind == RefusedLists::Kind::Cities) {
            names += CityName(list);
            continue;
        }
        // A ruler index is named by its general only when it is listed and its entry is a roster
        // slot; otherwise slot 0 is tried, and when IsRosterSlot rejects it the text is 君主 with
        // the list index, e.g. 君主5.
        const int slot = IsListedRuler(save, list) ? save.rulerList.entries[static_cast<std::size_t>(list)] : 0;
        names += IsRosterSlot(save, slot) ? GeneralName(save.roster.ids[static_cast<std::size_t>(slot)])
                                          : "君主" + std::to_string(list);
    }
    // With nothing recorded, the plain refusal is returned without the list line.
    if (refused.lists.empty())
        return RefusalText(result);
    const char* which = refused.kind == RefusedLists::Kind::Cities ? "所涉及城池的名单" : "所涉及君主的名单";
    return RefusalText(result) + "\n" + which + "：" + names;
}

Message NoFileOpenMessage()
{
    return {"请确认已经打开存档文件", "没有打开存档文件", MessageIcon::Information};
}

} // namespace velmar::window
