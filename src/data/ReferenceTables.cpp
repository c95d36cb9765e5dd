#include "data/ReferenceTables.h"

#include <algorithm>
#include <string>

namespace velmar {

// The names are GBK bytes, written as escapes; the comment beside each shows
// the same name as readable text. Trailing blanks are part of the names.

const std::array<std::string_view, generalNameCount> GeneralNames = {
    /*   0 */ "NULL",
    /*   1 */ "\xb6\xa1\xb7\xee",                 // 丁奉
    /*   2 */ "\xd3\xda\xbd\xfb",                 // 于禁
    /*   3 */ "\xd8\xa3\xcd\xbb\xb9\xc7",         // 兀突骨
    /*   4 */ "\xb9\xab\xcb\xef\xd4\xde",         // 公孙赞
    /*   5 */ "\xb1\xe5\xcf\xb2",                 // 卞喜
    /*   6 */ "\xcc\xab\xca\xb7\xb4\xc8",         // 太史慈
    /*   7 */ "\xbf\xd7\xe1\xb6",                 // 孔岫
    /*   8 */ "\xbf\xd7\xc8\xda",                 // 孔融
    /*   9 */ "\xce\xc4\xc7\xd5",                 // 文钦
    /*  10 */ "\xce\xc4\xc6\xb8",                 // 文聘
    /*  11 */ "\xce\xc4\xd1\xec",                 // 文鸯
    /*  12 */ "\xce\xc4\xb3\xf3",                 // 文丑
    /*  13 */ "\xc5\xa3\xbd\xf0",                 // 牛金
    /*  14 */ "\xcd\xf5\xd4\xca",                 // 王允
    /*  15 */ "\xcd\xf5\xcb\xab",                 // 王双
    /*  16 */ "\xcb\xbe\xc2\xed\xd1\xd7",         // 司马炎
    /*  17 */ "\xcb\xbe\xc2\xed\xd5\xd1",         // 司马昭
    /*  18 */ "\xcb\xbe\xc2\xed\xca\xa6",         // 司马师
    /*  19 */ "\xcb\xbe\xc2\xed\xdc\xb2",         // 司马懿
    /*  20 */ "\xb8\xca\xc4\xfe",                 // 甘宁
    /*  21 */ "\xcc\xef\xb7\xe1",                 // 田丰
    /*  22 */ "\xd2\xc1\xbc\xae",                 // 伊籍
    /*  23 */ "\xc8\xab\xe7\xfd",                 // 全琮
    /*  24 */ "\xc3\xa6\xd1\xc0\xb3\xa4",         // 忙牙长
    /*  25 */ "\xd6\xec\xbb\xb8",                 // 朱桓
    /*  26 */ "\xb6\xe4\xcb\xbc\xb4\xf3\xcd\xf5", // 朵思大王
    /*  27 */ "\xce\xe2\xc0\xbc",                 // 吴兰
    /*  28 */ "\xce\xe2\xdc\xb2",                 // 吴懿
    /*  29 */ "\xc2\xc0\xb2\xbc",                 // 吕布
    /*  30 */ "\xc2\xc0\xc3\xc9",                 // 吕蒙
    /*  31 */ "\xcb\xce\xcf\xdc",                 // 宋宪
    /*  32 */ "\xc0\xee\xb5\xe4",                 // 李典
    /*  33 */ "\xc0\xee\xbb\xd6",                 // 李恢
    /*  34 */ "\xc0\xee\xc8\xe5",                 // 李儒
    /*  35 */ "\xc0\xee\xd1\xcf",                 // 李严
    /*  36 */ "\xc0\xee\xb4\xdf",                 // 李催
    /*  37 */ "\xb2\xbd\xf0\xd8",                 // 步鹭
    /*  38 */ "\xc9\xb3\xc4\xa6\xda\xad",         // 沙摩诃
    /*  39 */ "\xb3\xb5\xeb\xd0",                 // 车胄
    /*  40 */ "\xd0\xcf\xb5\xc0\xc8\xd9",         // 邢道荣
    /*  41 */ "\xb5\xe4\xce\xa4",                 // 典韦
    /*  42 */ "\xd6\xdc\xb2\xd6",                 // 周仓
    /*  43 */ "\xd6\xdc\xcc\xa9",                 // 周泰
    /*  44 */ "\xd6\xdc\xe8\xa4",                 // 周瑜
    /*  45 */ "\xc3\xcf\xb4\xef",                 // 孟达
    /*  46 */ "\xc3\xcf\xd3\xc5",                 // 孟优
    /*  47 */ "\xc3\xcf\xbb\xf1",                 // 孟获
    /*  48 */ "\xb7\xa8\xd5\xfd",                 // 法正
    /*  49 */ "\xbe\xda\xca\xda",                 // 沮授
    /*  50 */ "\xbd\xf0\xbb\xb7\xc8\xfd\xbd\xe1", // 金环三结
    /*  51 */ "\xb0\xa2\xbb\xe1\xe0\xab",         // 阿会喃
    /*  52 */ "\xbd\xaa\xce\xac",                 // 姜维
    /*  53 */ "\xbc\xcd\xc1\xe9",                 // 纪灵
    /*  54 */ "\xba\xfa\xb3\xb5\xb6\xf9",         // 胡车儿
    /*  55 */ "\xc1\xe8\xcd\xb3",                 // 凌统
    /*  56 */ "\xc1\xe8\xb2\xd9",                 // 凌操
    /*  57 */ "\xcf\xc4\xba\xee\x90\xaa",         // 夏侯惇
    /*  58 */ "\xcf\xc4\xba\xee\xd4\xa8",         // 夏侯渊
    /*  59 */ "\xcf\xc4\xba\xee\xb0\xd4",         // 夏侯霸
    /*  60 */ "\xcb\xef\xbc\xe1",                 // 孙坚
    /*  61 */ "\xcb\xef\xb2\xdf",                 // 孙策
    /*  62 */ "\xcb\xef\xc8\xa8",                 // 孙权
    /*  63 */ "\xcb\xef\xf1\xb4",                 // 孙翊
    /*  64 */ "\xd0\xec\xbb\xce",                 // 徐晃
    /*  65 */ "\xd0\xec\xca\xfc",                 // 徐庶
    /*  66 */ "\xd0\xec\xca\xa2",                 // 徐盛
    /*  67 */ "\xd0\xec\xd6\xca",                 // 徐质
    /*  68 */ "\xd7\xa3\xc8\xda\xb7\xf2\xc8\xcb", // 祝融夫人
    /*  69 */ "\xdc\xf7\xd8\xfc",                 // 荀攸
    /*  70 */ "\xdc\xf7\x8f\xaa",                 // 荀彧
    /*  71 */ "\xd4\xac\xc9\xd0",                 // 袁尚
    /*  72 */ "\xd4\xac\xc9\xdc",                 // 袁绍
    /*  73 */ "\xd4\xac\xca\xf5",                 // 袁术
    /*  74 */ "\xd4\xac\xce\xf5",                 // 袁熙
    /*  75 */ "\xd4\xac\xcc\xb7",                 // 袁谭
    /*  76 */ "\xba\xc2\xd5\xd1",                 // 郝昭
    /*  77 */ "\xc2\xed\xc1\xbc",                 // 马良
    /*  78 */ "\xc2\xed\xe1\xb7",                 // 马岱
    /*  79 */ "\xc2\xed\xb3\xac",                 // 马超
    /*  80 */ "\xc2\xed\xcc\xda",                 // 马腾
    /*  81 */ "\xc2\xed\xda\xd5",                 // 马谡
    /*  82 */ "\xb8\xdf\xcb\xb3",                 // 高顺
    /*  83 */ "\xb8\xdf\xc0\xc0",                 // 高览
    /*  84 */ "\xd5\xc5\xc8\xce",                 // 张任
    /*  85 */ "\xd5\xc5\xcb\xc9",                 // 张松
    /*  86 */ "\xd5\xc5\xbb\xa2",                 // 张虎
    /*  87 */ "\xd5\xc5\xd5\xd1",                 // 张昭
    /*  88 */ "\xd5\xc5\xb0\xfa",                 // 张苞
    /*  89 */ "\xd5\xc5\xba\xcf",                 // 张合
    /*  90 */ "\xd5\xc5\xb7\xc9",                 // 张飞
    /*  91 */ "\xd5\xc5\xc2\xb3",                 // 张鲁
    /*  92 */ "\xd5\xc5\xc1\xc9",                 // 张辽
    /*  93 */ "\xd5\xc5\xc0\x80",                 // 张纮
    /*  94 */ "\xb2\xdc\xc8\xca",                 // 曹仁
    /*  95 */ "\xb2\xdc\xb7\xbc",                 // 曹芳
    /*  96 */ "\xb2\xdc\xcb\xac",                 // 曹爽
    /*  97 */ "\xb2\xdc\xd6\xb2",                 // 曹植
    /*  98 */ "\xb2\xdc\xd5\xc3",                 // 曹彰
    /*  99 */ "\xb2\xdc\xb2\xd9",                 // 曹操
    /* 100 */ "\xb2\xdc\xdb\xd6",                 // 曹壑
    /* 101 */ "\xd0\xed\xf1\xd2",                 // 许褚
    /* 102 */ "\xb7\xea\xbc\xcd",                 // 逢纪
    /* 103 */ "\xb9\xf9\xbc\xce",                 // 郭嘉
    /* 104 */ "\xb9\xf9\xcd\xbc",                 // 郭图
    /* 105 */ "\xb9\xf9\xe3\xe1",                 // 郭汜
    /* 106 */ "\xb3\xc2\xb9\xac",                 // 陈宫
    /* 107 */ "\xb3\xc2\xc1\xd5",                 // 陈琳
    /* 108 */ "\xb3\xc2\xc8\xba",                 // 陈群
    /* 109 */ "\xc2\xbd\xbf\xb9",                 // 陆抗
    /* 110 */ "\xc2\xbd\xd1\xb7",                 // 陆逊
    /* 111 */ "\xcc\xd5\xc7\xab",                 // 陶谦
    /* 112 */ "\xb3\xcc\xea\xc5",                 // 程昱
    /* 113 */ "\xb3\xcc\xc6\xd5",                 // 程普
    /* 114 */ "\xbb\xaa\xd0\xdb",                 // 华雄
    /* 115 */ "\xbb\xaa\xec\xa7",                 // 华歆
    /* 116 */ "\xbb\xc6\xd6\xd2",                 // 黄忠
    /* 117 */ "\xbb\xc6\xd7\xe6",                 // 黄祖
    /* 118 */ "\xbb\xc6\xb8\xc7",                 // 黄盖
    /* 119 */ "\xbb\xc6\xc8\xa8",                 // 黄权
    /* 120 */ "\xd1\xee\xd0\xde",                 // 杨修
    /* 121 */ "\xb6\xad\xd4\xca",                 // 董允
    /* 122 */ "\xb6\xad\xd7\xbf",                 // 董卓
    /* 123 */ "\xb6\xad\xdd\xb1\xc4\xc7",         // 董荼那
    /* 124 */ "\xbc\xd6\xb3\xe4",                 // 贾充
    /* 125 */ "\xbc\xd6\xda\xbc",                 // 贾诩
    /* 126 */ "\xc1\xce\xbb\xaf",                 // 廖化
    /* 127 */ "\xc2\xfa\xb3\xe8",                 // 满宠
    /* 128 */ "\xd5\xd4\xcd\xb3",                 // 赵统
    /* 129 */ "\xd5\xd4\xd4\xc6",                 // 赵云
    /* 130 */ "\xd5\xd4\xb9\xe3",                 // 赵广
    /* 131 */ "\x84\x99\xc1\xbc",                 // 剻良
    /* 132 */ "\x84\x99\xd4\xbd",                 // 剻越
    /* 133 */ "\xc1\xf5\xb1\xed",                 // 刘表
    /* 134 */ "\xc1\xf5\xd1\xc9",                 // 刘焉
    /* 135 */ "\xc1\xf5\xb1\xb8",                 // 刘备
    /* 136 */ "\xc1\xf5\xea\xca",                 // 刘晔
    /* 137 */ "\xc1\xf5\xec\xf8",                 // 刘禅
    /* 138 */ "\xc1\xf5\xf4\xed",                 // 刘繇
    /* 139 */ "\xb7\xae\xb3\xed",                 // 樊稠
    /* 140 */ "\xc0\xd6\xbd\xf8",                 // 乐进
    /* 141 */ "\xc5\xcb\xe8\xb0",                 // 潘璋
    /* 142 */ "\xbd\xaf\xbc\xc3",                 // 蒋济
    /* 143 */ "\xbd\xaf\xe7\xfe",                 // 蒋琬
    /* 144 */ "\xb2\xcc\xe7\xdf",                 // 蔡邕
    /* 145 */ "\xb2\xcc\xe8\xa3",                 // 蔡瑁
    /* 146 */ "\xd6\xee\xb8\xf0\xc1\xc1",         // 诸葛亮
    /* 147 */ "\xd6\xee\xb8\xf0\xe3\xa1",         // 诸葛恪
    /* 148 */ "\xd6\xee\xb8\xf0\xe8\xaa",         // 诸葛瑾
    /* 149 */ "\xc2\xb3\xcb\xe0",                 // 鲁肃
    /* 150 */ "\xb5\xcb\xb0\xac",                 // 邓艾
    /* 151 */ "\xb5\xcb\xd6\xd2",                 // 邓忠
    /* 152 */ "\xb5\xcb\xd6\xa5",                 // 邓芝
    /* 153 */ "\xc2\xac\xd6\xb2",                 // 卢植
    /* 154 */ "\xd1\xd6\xc6\xd4",                 // 阎圃
    /* 155 */ "\xd6\xd3\xbb\xe1",                 // 钟会
    /* 156 */ "\xba\xab\xb5\xb1",                 // 韩当
    /* 157 */ "\xba\xab\xf0\xa5",                 // 韩馥
    /* 158 */ "\xd1\xd5\xc1\xbc",                 // 颜良
    /* 159 */ "\xce\xba\xd1\xd3",                 // 魏延
    /* 160 */ "\xce\xba\xd0\xf8",                 // 魏续
    /* 161 */ "\xc5\xd3\xcd\xb3",                 // 庞统
    /* 162 */ "\xc5\xd3\xb5\xc2",                 // 庞德
    /* 163 */ "\xda\xdb\xd6\xdc",                 // 谯周
    /* 164 */ "\xb9\xd8\xc6\xbd",                 // 关平
    /* 165 */ "\xb9\xd8\xd3\xf0",                 // 关羽
    /* 166 */ "\xb9\xd8\xcb\xf7",                 // 关索
    /* 167 */ "\xb9\xd8\xd0\xcb",                 // 关兴
    /* 168 */ "\xd1\xcf\xb0\xd7\xbb\xa2",         // 严白虎
    /* 169 */ "\xd1\xcf\xb8\xd9",                 // 严纲
    /* 170 */ "\xd1\xcf\xd3\xdf",                 // 严舆
    /* 171 */ "\xd1\xcf\xd1\xd5",                 // 严颜
    /* 172 */ "\xb9\xab\xcb\xef\xd4\xbd",         // 公孙越
    /* 173 */ "\xcd\xf5\xc0\xca",                 // 王朗
    /* 174 */ "\xd6\xec\xd6\xce",                 // 朱治
    /* 175 */ "\xd0\xc1\xc6\xc0",                 // 辛评
    /* 176 */ "\xce\xe4\xb0\xb2\xb9\xfa",         // 武安国
    /* 177 */ "\xbb\xca\xb8\xa6\xe1\xd4",         // 皇甫嵩
    /* 178 */ "\xcb\xef\xb8\xc9",                 // 孙干
    /* 179 */ "\xd7\xe6\xc3\xaf",                 // 祖茂
    /* 180 */ "\xc2\xed\xcd\xe6",                 // 马玩
    /* 181 */ "\xb8\xdf\xc5\xe6",                 // 高沛
    /* 182 */ "\xd5\xc5\xd1\xab",                 // 张勋
    /* 183 */ "\xd5\xc5\xbc\xc3",                 // 张济
    /* 184 */ "\xb2\xdc\xba\xe9",                 // 曹洪
    /* 185 */ "\xc1\xba\xd0\xcb",                 // 梁兴
    /* 186 */ "\xb3\xc2\xce\xe4",                 // 陈武
    /* 187 */ "\xb3\xc2\xb5\xc7",                 // 陈登
    /* 188 */ "\xb3\xc2\xba\xe1",                 // 陈横
    /* 189 */ "\xc7\xc7\xd0\xfe",                 // 乔玄
    /* 190 */ "\xc7\xc7\xe8\xa3",                 // 乔瑁
    /* 191 */ "\xb9\xd8\xb7\xef",                 // 关凤
    /* 192 */ "\xd1\xee\xbb\xb3",                 // 杨怀
    /* 193 */ "\xd3\xdd\xb7\xad",                 // 虞翻
    /* 194 */ "\xd7\xde\xbe\xb8",                 // 邹靖
    /* 195 */ "\xc0\xd7\xcd\xad",                 // 雷铜
    /* 196 */ "\xc0\xd7\xb2\xbe",                 // 雷簿
    /* 197 */ "\xc1\xf5\xe8\xb0",                 // 刘璋
    /* 198 */ "\xc5\xcb\xb7\xef",                 // 潘凤
    /* 199 */ "\xbb\xf4\xbe\xfe",                 // 霍峻
    /* 200 */ "\xc3\xd3\xf3\xc3",                 // 糜竺
    /* 201 */ "\xc3\xd3\xb7\xbc",                 // 糜芳
    /* 202 */ "\xba\xab\xe1\xd4",                 // 韩嵩
    /* 203 */ "\xbc\xf2\xd3\xba",                 // 简雍
    /* 204 */ "\xe3\xdb\xd4\xf3",                 // 阚泽
    /* 205 */ "\xb2\xdc\xd8\xa7",                 // 曹丕
    /* 206 */ "\xf5\xf5\xec\xf8",                 // 貂禅
    /* 207 */ "\xcb\xef\xc9\xd0\xcf\xe3",         // 孙尚香
    /* 208 */ "\xba\xce\xbd\xf8",                 // 何进
    /* 209 */ "\xd5\xc5\xd3\xa2",                 // 张英
    /* 210 */ "\xb6\xa1\xd4\xad",                 // 丁原
    /* 211 */ "\xd5\xc5\xbd\xc7",                 // 张角
    /* 212 */ "\xd5\xc5\xc1\xba",                 // 张梁
    /* 213 */ "\xd5\xc5\xb1\xa6",                 // 张宝
    /* 214 */ "\xb3\xcc\xd4\xb6\xd6\xbe",         // 程远志
    /* 215 */ "\xb5\xcb\xc3\xaf",                 // 邓茂
    /* 216 */ "\xb9\xdc\xba\xa5",                 // 管亥
    /* 217 */ "\xd5\xd4\xba\xeb",                 // 赵弘
    /* 218 */ "\xba\xab\xd6\xd2",                 // 韩忠
    /* 219 */ "\xb9\xa8\xb6\xbc",                 // 龚都
    /* 220 */ "\xba\xce\xd2\xc7",                 // 何仪
    /* 221 */ "\xb9\xa8\xbe\xb0",                 // 龚景
    /* 222 */ "\xb2\xdc\xd5\xe6",                 // 曹真
    /* 223 */ "\xc1\xf5\xb7\xe2",                 // 刘封
    /* 224 */ "\xb6\xad\xb3\xd0",                 // 董承
    /* 225 */ "\xb6\xad\xcf\xae",                 // 董袭
    /* 226 */ "\xd5\xc5\xea]",                    // 张闿
    /* 227 */ "\xd5\xc5\xd2\xed",                 // 张翼
    /* 228 */ "\xd5\xc5\xe1\xda",                 // 张嶷
    /* 229 */ "\xb3\xb9\xc0\xef\xbc\xaa",         // 彻里吉
    /* 230 */ "\xea\xb0\xb0\xd4",                 // 臧霸
    /* 231 */ "\xd0\xec\xc8\xd9",                 // 徐荣
    /* 232 */ "\xcf\xc4\xba\xee\xb6\xf7",         // 夏侯恩
    /* 233 */ "\xb4\xbe\xd3\xda\xc7\xed",         // 淳于琼
    /* 234 */ "\xb2\xdc\xd0\xdd",                 // 曹休
    /* 235 */ "\xb2\xdc\xb4\xbf",                 // 曹纯
    /* 236 */ "\xcb\xef\xc9\xd8",                 // 孙韶
    /* 237 */ "\xbd\xf0\xd0\xfd",                 // 金旋
    /* 238 */ "\xb9\xab\xcb\xef\xbf\xb5",         // 公孙康
    /* 239 */ "\xcf\xf2\xc0\xca",                 // 向朗
    /* 240 */ "\xc2\xc0\xb7\xb6",                 // 吕范
    /* 241 */ "\xc0\xee\xd2\xec",                 // 李异
    /* 242 */ "\xcf\xc4\xba\xee\xc9\xd0",         // 夏侯尚
    /* 243 */ "\xd3\xda\xbc\xaa",                 // 于吉
    /* 244 */ "\xd7\xf3\xb4\xc8",                 // 左慈
    /* 245 */ "\xcb\xef\xbe\xb2",                 // 孙静
    /* 246 */ "\xbb\xb8\xb7\xb6",                 // 桓范
    /* 247 */ "\xb7\xd1\xb5t",                    // 费祎
    /* 248 */ "\xe9\xf0\xb1\xc8\xc4\xdc",         // 轲比能
                                                  /* 249 */
    "\xb6\xad\x95"
    "F",                          // 董旻
    /* 250 */ "\xc1\xf5\xe7\xf9", // 刘琦
    /* 251 */ "\xc1\xf5\xe7\xfd", // 刘琮
    /* 252 */ "\xbd\xaf\xc7\xd5", // 蒋钦
    /* 253 */ "\xcb\xd5\xb7\xc9", // 苏飞
    /* 254 */ "\xcc\xb7\xd0\xdb", // 谭雄
    /* 255 */ "\xb9\xcb\xd3\xba", // 顾雍
};

const std::array<std::string_view, cityCount> CityNames = {
    /*  0 */ "\xcf\xe5\xc6\xbd", // "襄平"
    /*  1 */ "\xb1\xb1\xc6\xbd", // "北平"
    /*  2 */ "\xb4\xfa\xcf\xd8", // "代县"
    /*  3 */ "\xbd\xfa\xd1\xf4", // "晋阳"
    /*  4 */ "\xc4\xcf\xc6\xa4", // "南皮"
    /*  5 */ "\xc6\xbd\xd4\xad", // "平原"
    /*  6 */ "\xda\xfe  ",       // "邺  "
    /*  7 */ "\xb1\xb1\xba\xa3", // "北海"
    /*  8 */ "\xe5\xa7\xd1\xf4", // "濮阳"
    /*  9 */ "\xb3\xc2\xc1\xf4", // "陈留"
    /* 10 */ "\xc2\xe5\xd1\xf4", // "洛阳"
    /* 11 */ "\xba\xeb\xc5\xa9", // "弘农"
    /* 12 */ "\xb3\xa4\xb0\xb2", // "长安"
    /* 13 */ "\xb0\xb2\xb6\xa8", // "安定"
    /* 14 */ "\xcc\xec\xcb\xae", // "天水"
    /* 15 */ "\xce\xf7\xc1\xb9", // "西凉"
    /* 16 */ "\xcf\xc2\xda\xfc", // "下邳"
    /* 17 */ "\xd0\xec\xd6\xdd", // "徐州"
    /* 18 */ "\xd0\xed\xb2\xfd", // "许昌"
    /* 19 */ "\xda\xdb  ",       // "谯  "
    /* 20 */ "\xc8\xea\xc4\xcf", // "汝南"
    /* 21 */ "\xcd\xf0  ",       // "宛  "
    /* 22 */ "\xd0\xc2\xd2\xb0", // "新野"
    /* 23 */ "\xcf\xe5\xd1\xf4", // "襄阳"
    /* 24 */ "\xc9\xcf\xd3\xb9", // "上庸"
    /* 25 */ "\xbd\xad\xcf\xc4", // "江夏"
    /* 26 */ "\xbd\xad\xc1\xea", // "江陵"
    /* 27 */ "\xce\xe4\xc1\xea", // "武陵"
    /* 28 */ "\xb3\xa4\xc9\xb3", // "长沙"
    /* 29 */ "\xb9\xf0\xd1\xf4", // "桂阳"
    /* 30 */ "\xc1\xe3\xc1\xea", // "零陵"
    /* 31 */ "\xca\xd9\xb4\xba", // "寿春"
    /* 32 */ "\xbd\xa8\xd2\xb5", // "建业"
    /* 33 */ "\xce\xe2  ",       // "吴  "
    /* 34 */ "\xbb\xe1\xbb\xfc", // "会稽"
    /* 35 */ "\xc2\xae\xbd\xad", // "庐江"
    /* 36 */ "\xd3\xe8\xd5\xc2", // "予章"
    /* 37 */ "\xba\xba\xd6\xd0", // "汉中"
    /* 38 */ "\xcf\xc2\xdb\xcd", // "下弁"
    /* 39 */ "\xe8\xf7\xe4\xfc", // "梓潼"
    /* 40 */ "\xb3\xc9\xb6\xbc", // "成都"
    /* 41 */ "\xd3\xc0\xb0\xb2", // "永安"
    /* 42 */ "\xbd\xad\xd6\xdd", // "江州"
    /* 43 */ "\xbd\xa8\xc4\xfe", // "建宁"
    /* 44 */ "\xd4\xc6\xc4\xcf", // "云南"
    /* 45 */ "\xc2\xae\xc1\xea", // "庐陵"
    /* 46 */ "\xdb\xb6\xd1\xf4", // "鄱阳"
    /* 47 */ "\xd2\xc4\xd6\xdd", // "夷州"
};

const std::array<CodedName, itemCount> ItemTable = {{
    /*  0 */ {12, "\xcb\xef\xd7\xd3\xb1\xf8\xb7\xa8"}, // "孙子兵法"
    /*  1 */ {13, "\xc3\xcf\xb5\xc2\xd0\xc2\xca\xe9"}, // "孟德新书"
                                                       /*  2 */
    {14,
     "\xb1\xf8\xca\xe9"
     "24\xc6\xaa"},                                            // "兵书24篇"
    /*  3 */ {15, "\xca\xb7\xbc\xc7  "},                       // "史记  "
    /*  4 */ {16, "\xb4\xba\xc7\xef\xd7\xf3\xb4\xab"},         // "春秋左传"
    /*  5 */ {17, "\xb6\xdd\xbc\xd7\xcc\xec\xca\xe9"},         // "遁甲天书"
    /*  6 */ {18, "\xc7\xe0\xc4\xd2\xca\xe9 "},                // "青囊书 "
    /*  7 */ {19, "\xcc\xab\xc6\xbd\xd2\xaa\xc7\xf3"},         // "太平要求"
    /*  8 */ {20, "\xc7\xe0\xc1\xfa\xd9\xc8\xd4\xc2\xb5\xb6"}, // "青龙偃月刀"
    /*  9 */ {21, "\xb7\xbd\xcc\xec\xbb\xad\xea\xaa"},         // "方天画戟"
    /* 10 */ {22, "\xd5\xc9\xb0\xcb\xc9\xdf\xc3\xac"},         // "丈八蛇矛"
    /* 11 */ {23, "\xd2\xd0\xcc\xec\xbd\xa3 "},                // "倚天剑 "
    /* 12 */ {24, "\xc7\xe0\xba\xe7\xbd\xa3 "},                // "青虹剑 "
    /* 13 */ {25, "\xcb\xab\xcc\xfa\xea\xaa "},                // "双铁戟 "
    /* 14 */ {26, "\xcb\xab\xc8\xd0\xb8\xab "},                // "双刃斧 "
    /* 15 */ {27, "\xb9\xc5\xb6\xa7\xb5\xb6 "},                // "古锭刀 "
    /* 16 */ {28, "\xc6\xdf\xd0\xc7\xbd\xa3 "},                // "七星剑 "
    /* 17 */ {29, "\xcb\xab\xb9\xc9\xbd\xa3 "},                // "双股剑 "
    /* 18 */ {30, "\xcc\xfa\xdd\xf0\xc0\xe8 "},                // "铁蒺黎 "
    /* 19 */ {31, "\xc8\xfd\xbc\xe2\xb5\xb6 "},                // "三尖刀 "
    /* 20 */ {32, "\xcc\xfa\xbc\xb9\xc9\xdf\xc3\xac"},         // "铁脊蛇矛"
    /* 21 */ {33, "\xb4\xf3\xb8\xab  "},                       // "大斧  "
    /* 22 */ {34, "\xb7\xef\xd7\xec\xb5\xb6 "},                // "凤嘴刀 "
    /* 23 */ {35, "\xd4\xc2\xd1\xc0\xea\xaa "},                // "月牙戟 "
    /* 24 */ {36, "\xc1\xf7\xd0\xc7\xb4\xb8 "},                // "流星锤 "
    /* 25 */ {37, "\xcc\xfa\xd7\xb6\xc7\xb9 "},                // "铁锥枪 "
    /* 26 */ {38, "\xc3\xbc\xbc\xe2\xb5\xb6 "},                // "眉尖刀 "
    /* 27 */ {39, "\xb5\xc4\xc2\xac\xc2\xed "},                // "的卢马 "
    /* 28 */ {40, "\xb3\xe0\xcd\xc3\xc2\xed "},                // "赤兔马 "
    /* 29 */ {41, "\xd7\xa6\xbb\xc6\xb7\xc9\xb5\xe7"},         // "爪黄飞电"
    /* 30 */ {42, "\xb4\xf3\xcd\xf0\xc2\xed "},                // "大宛马 "
}};

const std::array<CodedName, tacticCount> TacticTable = {{
    /*  0 */ {11, "\xc3\xfc\xc1\xc6\xca\xf5 "},        // "命疗术 "
    /*  1 */ {12, "\xbb\xf0\xbc\xfd  "},               // "火箭  "
    /*  2 */ {13, "\xb5\xd8\xc0\xd7  "},               // "地雷  "
    /*  3 */ {14, "\xd1\xd7\xc1\xfa  "},               // "炎龙  "
    /*  4 */ {15, "\xc0\xd7\xbb\xf7  "},               // "雷击  "
    /*  5 */ {16, "\xc2\xe4\xd4\xc2\xb9\xad "},        // "落月弓 "
    /*  6 */ {21, "\xd3\xf9\xb7\xc9\xb5\xb6 "},        // "御飞刀 "
    /*  7 */ {22, "\xbb\xf0\xbc\xfd\xc1\xd2 "},        // "火箭烈 "
    /*  8 */ {23, "\xb5\xd8\xc0\xd7\xd5\xf0 "},        // "地雷震 "
    /*  9 */ {24, "\xd1\xd7\xc1\xfa\xce\xde\xcb\xab"}, // "炎龙无双"
    /* 10 */ {25, "\xc0\xd7\xbb\xf7\xc9\xc1 "},        // "雷击闪 "
    /* 11 */ {26, "\xb7\xfc\xb1\xf8\xd7\xe9\xd5\xf3"}, // "伏兵组阵"
    /* 12 */ {31, "\xb7\xfc\xb1\xf8\xc5\xc5\xd5\xf3"}, // "伏兵排阵"
    /* 13 */ {32, "\xd1\xd7\xc1\xfa\xc9\xb1\xd5\xf3"}, // "炎龙杀阵"
    /* 14 */ {33, "\xbb\xc6\xc1\xfa\xcc\xec\xcf\xe8"}, // "黄龙天翔"
    /* 15 */ {34, "\xce\xe5\xc0\xd7\xba\xe4\xb6\xa5"}, // "五雷轰顶"
    /* 16 */ {35, "\xbb\xf0\xbc\xfd\xce\xde\xcf\xae"}, // "火箭无袭"
    /* 17 */ {36, "\xb5\xd8\xc0\xd7\xd5\xf0\xb1\xac"}, // "地雷震爆"
    /* 18 */ {41, "\xcc\xec\xb5\xd8\xce\xde\xd3\xc3"}, // "天地无用"
    /* 19 */ {50, "\xc9\xf1\xbd\xa3  "},               // "神剑  "
    /* 20 */ {51, "\xcd\xbb\xca\xaf  "},               // "突石  "
    /* 21 */ {52, "\xb3\xe5\xb3\xb5  "},               // "冲车  "
    /* 22 */ {53, "\xb0\xcb\xc3\xe6\xbb\xf0  "},       // "八面火  "
    /* 23 */ {54, "\xb9\xed\xea\xaa  "},               // "鬼戟  "
    /* 24 */ {55, "\xc2\xe4\xc8\xd5\xb9\xad "},        // "落日弓 "
    /* 25 */ {56, "\xd0\xfd\xc1\xfa  "},               // "旋龙  "
    /* 26 */ {57, "\xc2\xe4\xca\xaf  "},               // "落石  "
    /* 27 */ {58, "\xb7\xc9\xca\xb8  "},               // "飞矢  "
    /* 28 */ {59, "\xb0\xeb\xd4\xc2\xd5\xb6 "},        // "半月斩 "
    /* 29 */ {60, "\xb7\xfc\xb1\xf8\xb0\xe0\xd5\xf3"}, // "伏兵班阵"
    /* 30 */ {61, "\xcd\xbb\xca\xaf\xbd\xa3 "},        // "突石剑 "
    /* 31 */ {62, "\xcb\xc4\xb3\xe5\xb3\xb5 "},        // "四冲车 "
    /* 32 */ {63, "\xc2\xd2\xb7\xc9\xca\xb8 "},        // "乱飞矢 "
    /* 33 */ {64, "\xc9\xf1\xbd\xa3\xc9\xc1 "},        // "神剑闪 "
    /* 34 */ {65, "\xb0\xcb\xc3\xe6\xbb\xf0\xd7\xaa"}, // "八面火转"
    /* 35 */ {66, "\xc8\xfd\xc8\xd5\xd4\xc2\xd5\xb6"}, // "三日月斩"
    /* 36 */ {67, "\xd0\xfd\xc1\xfa\xba\xcf\xe8\xb5"}, // "旋龙合璧"
    /* 37 */ {68, "\xbb\xd8\xcc\xec\xca\xf5 "},        // "回天术 "
    /* 38 */ {69, "\xbe\xe6\xca\xaf\xba\xe4 "},        // "炬石轰 "
    /* 39 */ {70, "\xb0\xcb\xc3\xc5\xbd\xf0\xcb\xf8"}, // "八门金锁"
    /* 40 */ {71, "\xb7\xd6\xc9\xed\xd5\xb6 "},        // "分身斩 "
    /* 41 */ {72, "\xbe\xe6\xca\xaf\xc1\xb6\xd3\xfc"}, // "炬石炼狱"
    /* 42 */ {73, "\xc9\xf1\xbd\xa3\xc9\xc1\xbb\xaa"}, // "神剑闪华"
    /* 43 */ {74, "\xcd\xbb\xbd\xa3\xcb\xc4\xb7\xbd"}, // "突剑四方"
    /* 44 */ {75, "\xb7\xc9\xca\xb8\xc1\xd2\xd5\xf0"}, // "飞矢烈震"
    /* 45 */ {76, "\xd0\xfd\xc1\xfa\xcc\xec\xce\xe8"}, // "旋龙天舞"
    /* 46 */ {77, "\xb7\xfc\xb1\xf8\xc1\xac\xd5\xf3"}, // "伏兵连阵"
    /* 47 */ {78, "\xc9\xf1\xb9\xed\xc2\xd2\xce\xe8"}, // "神鬼乱舞"
    /* 48 */ {79, "\xc8\xd5\xd4\xc2\xc2\xd6\xd5\xb6"}, // "日月轮斩"
    /* 49 */ {81, "\xb9\xed\xbf\xde\xc9\xf1\xba\xc5"}, // "鬼哭神号"
}};

// In the boxes' reading order, row by row, left to right.
const std::array<FlagBit, 11> TroopTypeBits = {{
    {1, "\xc6\xd3\xb5\xb6"},    // 朴刀
    {2, "\xb3\xa4\xc7\xb9"},    // 长枪
    {4, "\xb4\xf3\xb5\xb6"},    // 大刀
    {8, "\xb9\xad\xbc\xfd"},    // 弓箭
    {16, "\xe5\x80\xb4\xb8"},   // 鍊锤
    {32, "\xb7\xc9\xb5\xb6"},   // 飞刀
    {64, "\xce\xe4\xb6\xb7"},   // 武斗
    {128, "\xc2\xf9\xd7\xe5"},  // 蛮族
    {256, "\xcc\xfa\xb4\xb8"},  // 铁锤
    {512, "\xcc\xd9\xbc\xd7"},  // 藤甲
    {1024, "\xbb\xc6\xbd\xed"}, // 黄巾
}};

const std::array<FlagBit, 7> FormationBits = {{
    {1, "\xb7\xbd\xd0\xce"},  // 方形
    {2, "\xd4\xb2\xd0\xce"},  // 圆形
    {4, "\xd7\xb6\xd0\xce"},  // 锥形
    {8, "\xd1\xe3\xd0\xce"},  // 雁形
    {16, "\xd0\xfe\xc4\xd2"}, // 玄囊
    {32, "\xd3\xe3\xc0\xf6"}, // 鱼丽
    {64, "\xe3\x5e\xd0\xce"}, // 鉤形
}};

namespace {

template <std::size_t N>
int FindByCode(const std::array<CodedName, N>& table, int value)
{
    const auto found
        = std::find_if(table.begin(), table.end(), [value](const CodedName& record) { return record.code == value; });
    return found == table.end() ? -1 : static_cast<int>(found - table.begin());
}

// The first entry whose name, as name() gives it, is the name given; its
// code as code() gives it.
template <class Table, class NameOf, class CodeOf>
std::optional<int> FindByName(const Table& table, std::string_view name, NameOf nameOf, CodeOf codeOf)
{
    const std::string_view wanted = WithoutTrailingBlanks(name);
    for (std::size_t i = 0; i < table.size(); ++i)
        if (WithoutTrailingBlanks(nameOf(table[i])) == wanted)
            return codeOf(table[i], i);
    return std::nullopt;
}

std::string_view CodedNameOf(const CodedName& record)
{
    return std::string_view(record.name);
}

int CodeOf(const CodedName& record, std::size_t)
{
    return record.code;
}

int IndexOf(std::string_view, std::size_t index)
{
    return static_cast<int>(index);
}

std::string_view LabelOf(const FlagBit& bit)
{
    return bit.label;
}

int ValueOf(const FlagBit& bit, std::size_t)
{
    return bit.value;
}

std::string_view Itself(std::string_view name)
{
    return name;
}

} // namespace

int FindItemByCode(int value)
{
    return FindByCode(ItemTable, value);
}

int FindTacticByCode(int value)
{
    return FindByCode(TacticTable, value);
}

std::string GeneralNameOf(int id)
{
    if (id >= 0 && id < generalNameCount)
        return std::string(GeneralNames[static_cast<std::size_t>(id)]);
    return "#" + std::to_string(id);
}

std::string_view WithoutTrailingBlanks(std::string_view name)
{
    const std::size_t end = name.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : name.substr(0, end + 1);
}

std::optional<int> FindCityByName(std::string_view name)
{
    return FindByName(CityNames, name, Itself, IndexOf);
}

std::optional<int> FindItemByName(std::string_view name)
{
    return FindByName(ItemTable, name, CodedNameOf, CodeOf);
}

std::optional<int> FindTacticByName(std::string_view name)
{
    return FindByName(TacticTable, name, CodedNameOf, CodeOf);
}

std::optional<int> FindTroopTypeByName(std::string_view name)
{
    return FindByName(TroopTypeBits, name, LabelOf, ValueOf);
}

std::optional<int> FindFormationByName(std::string_view name)
{
    return FindByName(FormationBits, name, LabelOf, ValueOf);
}

std::optional<int> FindGeneralIdByName(std::string_view name)
{
    return FindByName(GeneralNames, name, Itself, IndexOf);
}

} // namespace velmar
