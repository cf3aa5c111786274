// The names of the command line's positional parameters, by position from
// 0: the name in the code, which the report line gives ("parameter 5
// (extensionGap)"), and the Japanese name, which the message box gives
// (パラメータ 5「寸法補助線のすき間」) and the Japanese manual's table of
// parameters repeats (the ctest ja-vocabulary holds README.ja.md to this
// table).
//
//   kParameterNames[5].code      // "extensionGap"
//   kParameterNames[5].japanese  // "寸法補助線のすき間"
#pragma once

#include <string_view>

namespace diadim {

struct ParameterName {
  std::string_view code;
  std::string_view japanese;
};

// Position 17 is never read; its code name is in parentheses because the
// code has no field for it.
inline constexpr ParameterName kParameterNames[] = {
    {"workFileName", "作業ファイル名"},
    {"lineColor", "線色"},
    {"valueTextKind", "寸法数値の文字種"},
    {"digitForm", "数字の全角・半角"},
    {"symbolPosition", "直径記号の位置"},
    {"extensionGap", "寸法補助線のすき間"},
    {"extensionOvershoot", "寸法補助線の突出し"},
    {"textOffset", "文字の離れ"},
    {"arrowLength", "矢印の長さ"},
    {"arrowAngle", "矢印の角度"},
    {"decimals", "小数点以下の桁数"},
    {"diameterSymbol", "直径記号"},
    {"outsideTextGap", "外側の文字の離れ"},
    {"outsideArrowTail", "外側矢印の寸法線延長"},
    {"toleranceKey", "公差の指定"},
    {"toleranceTableName", "公差表ファイル名"},
    {"toleranceTextKind", "許容差の文字種"},
    {"(placeholder)", "予備"},
    {"lowerDeviationArg", "下の許容差（/D）"},
    {"upperDeviationArg", "上の許容差（/U）"},
};

}  // namespace diadim
