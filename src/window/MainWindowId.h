#pragma once

// The control ids of the main window's template (res/templates/main-window.json),
// by what each control shows.
namespace velmar::MainWindowId {

inline constexpr int generalList = 1000;
inline constexpr int openButton = 1007;
inline constexpr int saveButton = 1008;
inline constexpr int searchButton = 1038;
inline constexpr int searchText = 1039;
inline constexpr int cityButton = 1040;
inline constexpr int aboutButton = 1043;

inline constexpr int rulerList = 1041;
inline constexpr int cityList = 1042;
inline constexpr int tacticList = 1024;
inline constexpr int tacticPicker = 1031;
inline constexpr int itemList = 1034;

// The number edits.
inline constexpr int bodyTotal = 1001;
inline constexpr int skillTotal = 1002;
inline constexpr int experience = 1003;
inline constexpr int level = 1004;
inline constexpr int force = 1005;
inline constexpr int intellect = 1006;
inline constexpr int bodyCurrent = 1009;
inline constexpr int skillCurrent = 1010;
inline constexpr int smallSoldier1 = 1022;
inline constexpr int bigSoldier1 = 1035;
inline constexpr int smallSoldier2 = 1036;
inline constexpr int bigSoldier2 = 1037;

// The troop-type check boxes (group "武将兵种") and their "全选".
inline constexpr int podaoBox = 1011;        // 朴刀
inline constexpr int daoBox = 1012;          // 大刀
inline constexpr int chainHammerBox = 1013;  // 鍊锤
inline constexpr int flyingKnifeBox = 1014;  // 飞刀
inline constexpr int bowBox = 1015;          // 弓箭
inline constexpr int spearBox = 1016;        // 长枪
inline constexpr int barbarianBox = 1017;    // 蛮族
inline constexpr int fighterBox = 1018;      // 武斗
inline constexpr int ironHammerBox = 1020;   // 铁锤
inline constexpr int rattanArmourBox = 1021; // 藤甲
inline constexpr int yellowTurbanBox = 1023; // 黄巾
inline constexpr int checkAllTroopTypes = 1019;

// The formation check boxes (group "武将阵形") and their "全选".
inline constexpr int squareBox = 1025;    // 方形
inline constexpr int wedgeBox = 1026;     // 锥形
inline constexpr int xuannangBox = 1027;  // 玄囊
inline constexpr int fishScaleBox = 1028; // 鱼丽
inline constexpr int wildGooseBox = 1029; // 雁形
inline constexpr int circleBox = 1030;    // 圆形
inline constexpr int hookBox = 1032;      // 鉤形
inline constexpr int checkAllFormations = 1033;

} // namespace velmar::MainWindowId
