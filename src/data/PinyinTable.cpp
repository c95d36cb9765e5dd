// Written by velmar_pinyin (src/tools/PinyinTool.cpp) from the reference
// tables and ICU's Han-Latin; do not edit. After a change of the tables or
// of the tool's readings, build on Linux with ICU and run:
// build/bin/velmar_pinyin src/data/PinyinTable.cpp
#include "data/Pinyin.h"

namespace velmar {

// clang-format off
const std::array<std::string_view, generalNameCount> GeneralPinyin = {
    "n u l l", // NULL
    "ding feng", // 丁奉
    "yu jin", // 于禁
    "wu tu gu", // 兀突骨
    "gong sun zan", // 公孙赞
    "bian xi", // 卞喜
    "tai shi ci", // 太史慈
    "kong xiu", // 孔岫
    "kong rong", // 孔融
    "wen qin", // 文钦
    "wen pin", // 文聘
    "wen yang", // 文鸯
    "wen chou", // 文丑
    "niu jin", // 牛金
    "wang yun", // 王允
    "wang shuang", // 王双
    "si ma yan", // 司马炎
    "si ma zhao", // 司马昭
    "si ma shi", // 司马师
    "si ma yi", // 司马懿
    "gan ning", // 甘宁
    "tian feng", // 田丰
    "yi ji", // 伊籍
    "quan cong", // 全琮
    "mang ya chang", // 忙牙长
    "zhu huan", // 朱桓
    "duo si da wang", // 朵思大王
    "wu lan", // 吴兰
    "wu yi", // 吴懿
    "lv bu", // 吕布
    "lv meng", // 吕蒙
    "song xian", // 宋宪
    "li dian", // 李典
    "li hui", // 李恢
    "li ru", // 李儒
    "li yan", // 李严
    "li cui", // 李催
    "bu lu", // 步鹭
    "sha mo he", // 沙摩诃
    "che zhou", // 车胄
    "xing dao rong", // 邢道荣
    "dian wei", // 典韦
    "zhou cang", // 周仓
    "zhou tai", // 周泰
    "zhou yu", // 周瑜
    "meng da", // 孟达
    "meng you", // 孟优
    "meng huo", // 孟获
    "fa zheng", // 法正
    "ju shou", // 沮授
    "jin huan san jie", // 金环三结
    "a hui nan", // 阿会喃
    "jiang wei", // 姜维
    "ji ling", // 纪灵
    "hu che er", // 胡车儿
    "ling tong", // 凌统
    "ling cao", // 凌操
    "xia hou dun", // 夏侯惇
    "xia hou yuan", // 夏侯渊
    "xia hou ba", // 夏侯霸
    "sun jian", // 孙坚
    "sun ce", // 孙策
    "sun quan", // 孙权
    "sun yi", // 孙翊
    "xu huang", // 徐晃
    "xu shu", // 徐庶
    "xu sheng", // 徐盛
    "xu zhi", // 徐质
    "zhu rong fu ren", // 祝融夫人
    "xun you", // 荀攸
    "xun yu", // 荀彧
    "yuan shang", // 袁尚
    "yuan shao", // 袁绍
    "yuan shu", // 袁术
    "yuan xi", // 袁熙
    "yuan tan", // 袁谭
    "hao zhao", // 郝昭
    "ma liang", // 马良
    "ma dai", // 马岱
    "ma chao", // 马超
    "ma teng", // 马腾
    "ma su", // 马谡
    "gao shun", // 高顺
    "gao lan", // 高览
    "zhang ren", // 张任
    "zhang song", // 张松
    "zhang hu", // 张虎
    "zhang zhao", // 张昭
    "zhang bao", // 张苞
    "zhang he", // 张合
    "zhang fei", // 张飞
    "zhang lu", // 张鲁
    "zhang liao", // 张辽
    "zhang hong", // 张纮
    "cao ren", // 曹仁
    "cao fang", // 曹芳
    "cao shuang", // 曹爽
    "cao zhi", // 曹植
    "cao zhang", // 曹彰
    "cao cao", // 曹操
    "cao he", // 曹壑
    "xu chu", // 许褚
    "feng ji", // 逢纪
    "guo jia", // 郭嘉
    "guo tu", // 郭图
    "guo si", // 郭汜
    "chen gong", // 陈宫
    "chen lin", // 陈琳
    "chen qun", // 陈群
    "lu kang", // 陆抗
    "lu xun", // 陆逊
    "tao qian", // 陶谦
    "cheng yu", // 程昱
    "cheng pu", // 程普
    "hua xiong", // 华雄
    "hua xin", // 华歆
    "huang zhong", // 黄忠
    "huang zu", // 黄祖
    "huang gai", // 黄盖
    "huang quan", // 黄权
    "yang xiu", // 杨修
    "dong yun", // 董允
    "dong zhuo", // 董卓
    "dong tu na", // 董荼那
    "jia chong", // 贾充
    "jia xu", // 贾诩
    "liao hua", // 廖化
    "man chong", // 满宠
    "zhao tong", // 赵统
    "zhao yun", // 赵云
    "zhao guang", // 赵广
    "kuai liang", // 剻良
    "kuai yue", // 剻越
    "liu biao", // 刘表
    "liu yan", // 刘焉
    "liu bei", // 刘备
    "liu ye", // 刘晔
    "liu shan", // 刘禅
    "liu yao", // 刘繇
    "fan chou", // 樊稠
    "yue jin", // 乐进
    "pan zhang", // 潘璋
    "jiang ji", // 蒋济
    "jiang wan", // 蒋琬
    "cai yong", // 蔡邕
    "cai mao", // 蔡瑁
    "zhu ge liang", // 诸葛亮
    "zhu ge ke", // 诸葛恪
    "zhu ge jin", // 诸葛瑾
    "lu su", // 鲁肃
    "deng ai", // 邓艾
    "deng zhong", // 邓忠
    "deng zhi", // 邓芝
    "lu zhi", // 卢植
    "yan pu", // 阎圃
    "zhong hui", // 钟会
    "han dang", // 韩当
    "han fu", // 韩馥
    "yan liang", // 颜良
    "wei yan", // 魏延
    "wei xu", // 魏续
    "pang tong", // 庞统
    "pang de", // 庞德
    "qiao zhou", // 谯周
    "guan ping", // 关平
    "guan yu", // 关羽
    "guan suo", // 关索
    "guan xing", // 关兴
    "yan bai hu", // 严白虎
    "yan gang", // 严纲
    "yan yu", // 严舆
    "yan yan", // 严颜
    "gong sun yue", // 公孙越
    "wang lang", // 王朗
    "zhu zhi", // 朱治
    "xin ping", // 辛评
    "wu an guo", // 武安国
    "huang fu song", // 皇甫嵩
    "sun gan", // 孙干
    "zu mao", // 祖茂
    "ma wan", // 马玩
    "gao pei", // 高沛
    "zhang xun", // 张勋
    "zhang ji", // 张济
    "cao hong", // 曹洪
    "liang xing", // 梁兴
    "chen wu", // 陈武
    "chen deng", // 陈登
    "chen heng", // 陈横
    "qiao xuan", // 乔玄
    "qiao mao", // 乔瑁
    "guan feng", // 关凤
    "yang huai", // 杨怀
    "yu fan", // 虞翻
    "zou jing", // 邹靖
    "lei tong", // 雷铜
    "lei bu", // 雷簿
    "liu zhang", // 刘璋
    "pan feng", // 潘凤
    "huo jun", // 霍峻
    "mi zhu", // 糜竺
    "mi fang", // 糜芳
    "han song", // 韩嵩
    "jian yong", // 简雍
    "kan ze", // 阚泽
    "cao pi", // 曹丕
    "diao chan", // 貂禅
    "sun shang xiang", // 孙尚香
    "he jin", // 何进
    "zhang ying", // 张英
    "ding yuan", // 丁原
    "zhang jiao", // 张角
    "zhang liang", // 张梁
    "zhang bao", // 张宝
    "cheng yuan zhi", // 程远志
    "deng mao", // 邓茂
    "guan hai", // 管亥
    "zhao hong", // 赵弘
    "han zhong", // 韩忠
    "gong du", // 龚都
    "he yi", // 何仪
    "gong jing", // 龚景
    "cao zhen", // 曹真
    "liu feng", // 刘封
    "dong cheng", // 董承
    "dong xi", // 董袭
    "zhang kai", // 张闿
    "zhang yi", // 张翼
    "zhang yi", // 张嶷
    "che li ji", // 彻里吉
    "zang ba", // 臧霸
    "xu rong", // 徐荣
    "xia hou en", // 夏侯恩
    "chun yu qiong", // 淳于琼
    "cao xiu", // 曹休
    "cao chun", // 曹纯
    "sun shao", // 孙韶
    "jin xuan", // 金旋
    "gong sun kang", // 公孙康
    "xiang lang", // 向朗
    "lv fan", // 吕范
    "li yi", // 李异
    "xia hou shang", // 夏侯尚
    "yu ji", // 于吉
    "zuo ci", // 左慈
    "sun jing", // 孙静
    "huan fan", // 桓范
    "fei yi", // 费祎
    "ke bi neng", // 轲比能
    "dong min", // 董旻
    "liu qi", // 刘琦
    "liu cong", // 刘琮
    "jiang qin", // 蒋钦
    "su fei", // 苏飞
    "tan xiong", // 谭雄
    "gu yong", // 顾雍
};

const std::array<std::string_view, cityCount> CityPinyin = {
    "xiang ping", // 襄平
    "bei ping", // 北平
    "dai xian", // 代县
    "jin yang", // 晋阳
    "nan pi", // 南皮
    "ping yuan", // 平原
    "ye", // 邺
    "bei hai", // 北海
    "pu yang", // 濮阳
    "chen liu", // 陈留
    "luo yang", // 洛阳
    "hong nong", // 弘农
    "chang an", // 长安
    "an ding", // 安定
    "tian shui", // 天水
    "xi liang", // 西凉
    "xia pi", // 下邳
    "xu zhou", // 徐州
    "xu chang", // 许昌
    "qiao", // 谯
    "ru nan", // 汝南
    "wan", // 宛
    "xin ye", // 新野
    "xiang yang", // 襄阳
    "shang yong", // 上庸
    "jiang xia", // 江夏
    "jiang ling", // 江陵
    "wu ling", // 武陵
    "chang sha", // 长沙
    "gui yang", // 桂阳
    "ling ling", // 零陵
    "shou chun", // 寿春
    "jian ye", // 建业
    "wu", // 吴
    "kuai ji", // 会稽
    "lu jiang", // 庐江
    "yu zhang", // 予章
    "han zhong", // 汉中
    "xia bian", // 下弁
    "zi tong", // 梓潼
    "cheng du", // 成都
    "yong an", // 永安
    "jiang zhou", // 江州
    "jian ning", // 建宁
    "yun nan", // 云南
    "lu ling", // 庐陵
    "po yang", // 鄱阳
    "yi zhou", // 夷州
};

const std::array<std::string_view, itemCount> ItemPinyin = {
    "sun zi bing fa", // 孙子兵法
    "meng de xin shu", // 孟德新书
    "bing shu 2 4 pian", // 兵书24篇
    "shi ji", // 史记
    "chun qiu zuo zhuan", // 春秋左传
    "dun jia tian shu", // 遁甲天书
    "qing nang shu", // 青囊书
    "tai ping yao qiu", // 太平要求
    "qing long yan yue dao", // 青龙偃月刀
    "fang tian hua ji", // 方天画戟
    "zhang ba she mao", // 丈八蛇矛
    "yi tian jian", // 倚天剑
    "qing hong jian", // 青虹剑
    "shuang tie ji", // 双铁戟
    "shuang ren fu", // 双刃斧
    "gu ding dao", // 古锭刀
    "qi xing jian", // 七星剑
    "shuang gu jian", // 双股剑
    "tie ji li", // 铁蒺黎
    "san jian dao", // 三尖刀
    "tie ji she mao", // 铁脊蛇矛
    "da fu", // 大斧
    "feng zui dao", // 凤嘴刀
    "yue ya ji", // 月牙戟
    "liu xing chui", // 流星锤
    "tie zhui qiang", // 铁锥枪
    "mei jian dao", // 眉尖刀
    "di lu ma", // 的卢马
    "chi tu ma", // 赤兔马
    "zhao huang fei dian", // 爪黄飞电
    "da yuan ma", // 大宛马
};

const std::array<std::string_view, tacticCount> TacticPinyin = {
    "ming liao shu", // 命疗术
    "huo jian", // 火箭
    "di lei", // 地雷
    "yan long", // 炎龙
    "lei ji", // 雷击
    "luo yue gong", // 落月弓
    "yu fei dao", // 御飞刀
    "huo jian lie", // 火箭烈
    "di lei zhen", // 地雷震
    "yan long wu shuang", // 炎龙无双
    "lei ji shan", // 雷击闪
    "fu bing zu zhen", // 伏兵组阵
    "fu bing pai zhen", // 伏兵排阵
    "yan long sha zhen", // 炎龙杀阵
    "huang long tian xiang", // 黄龙天翔
    "wu lei hong ding", // 五雷轰顶
    "huo jian wu xi", // 火箭无袭
    "di lei zhen bao", // 地雷震爆
    "tian di wu yong", // 天地无用
    "shen jian", // 神剑
    "tu shi", // 突石
    "chong che", // 冲车
    "ba mian huo", // 八面火
    "gui ji", // 鬼戟
    "luo ri gong", // 落日弓
    "xuan long", // 旋龙
    "luo shi", // 落石
    "fei shi", // 飞矢
    "ban yue zhan", // 半月斩
    "fu bing ban zhen", // 伏兵班阵
    "tu shi jian", // 突石剑
    "si chong che", // 四冲车
    "luan fei shi", // 乱飞矢
    "shen jian shan", // 神剑闪
    "ba mian huo zhuan", // 八面火转
    "san ri yue zhan", // 三日月斩
    "xuan long he bi", // 旋龙合璧
    "hui tian shu", // 回天术
    "ju shi hong", // 炬石轰
    "ba men jin suo", // 八门金锁
    "fen shen zhan", // 分身斩
    "ju shi lian yu", // 炬石炼狱
    "shen jian shan hua", // 神剑闪华
    "tu jian si fang", // 突剑四方
    "fei shi lie zhen", // 飞矢烈震
    "xuan long tian wu", // 旋龙天舞
    "fu bing lian zhen", // 伏兵连阵
    "shen gui luan wu", // 神鬼乱舞
    "ri yue lun zhan", // 日月轮斩
    "gui ku shen hao", // 鬼哭神号
};

// clang-format on

} // namespace velmar
