#include "report/explanation.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/text.h"
#include "report/box_text.h"

namespace diadim {
namespace {

// One sentence in both languages. Placeholders in braces ({written}) are
// filled with texts of the code page; the sentences are UTF-8 and are
// encoded into the code page piece by piece, around the placeholders.
struct Line {
  std::string_view japanese;
  std::string_view english;
};

// ---------------------------------------------------------------------------
// The sentences, in the order the explanation gives them. The Japanese ones
// say "the upper extension line" for y2 and "the lower" for y1, and write a
// formula's minus as the full-width form, which code page 932 holds.

constexpr Line kHeading = {
    "diadim --explain: このパラメータで実行したときに描く寸法と、その理由です。"
    "ファイルは変更しません。",
    "diadim --explain: what a run with these parameters would draw, and why. No file is "
    "changed."};

// The size that the value text writes. Each point's y is given as the work
// file gives it, before the two are put in order.
constexpr Line kSize = {
    "寸法数値：{written}。指示点 P1（項目 {item1}）の y 座標 {p1y} と P2（項目 {item2}）の y 座標 "
    "{p2y} の差は、CAD が書いた十進数のまま計算して {exact} です{binary}。{roundedTo}{rounding}",
    "Value: {written}. Point P1 (work file item {item1}) lies at y = {p1y} and P2 (item {item2}) "
    "at y = {p2y}; the difference of these decimals as the CAD wrote them is {exact}{binary}. "
    "{roundedTo}{rounding}"};
constexpr Line kRoundedToPlaces = {
    "これを小数点以下 {places} 桁（パラメータ 10「小数点以下の桁数」の値「{decimals}」）に、"
    "JIS Z 8401 の規則 A（ちょうど中央なら偶数側）で丸めます。",
    "It is rounded to {places} decimal {placeWord}, as parameter 10 (decimals) is "
    "\"{decimals}\", an exact half to the even neighbour."};
constexpr Line kRoundedToWhole = {
    "これを小数点以下 0 桁（パラメータ 10「小数点以下の桁数」の値「{decimals}」）、つまり整数に、"
    "JIS Z 8401 の規則 A（ちょうど中央なら偶数側）で丸めます。",
    "It is rounded to 0 decimal places, as parameter 10 (decimals) is \"{decimals}\", an exact "
    "half to the even neighbour."};
// A number of places that is not a whole number is itself rounded by rule
// A first (1.5 gives 2, 2.5 gives 2), which the reader would not guess.
constexpr Line kRoundedToRoundedPlaces = {
    "これを小数点以下 {places} 桁（パラメータ 10「小数点以下の桁数」の値「{decimals}」を規則 A "
    "で整数に丸めた {places}）に、JIS Z 8401 の規則 A（ちょうど中央なら偶数側）で丸めます。",
    "It is rounded to {places} decimal {placeWord}, as parameter 10 (decimals) is "
    "\"{decimals}\", which the same rule rounds to the whole number {places}, an exact half to "
    "the even neighbour."};
constexpr Line kRoundedToWholeFromRounded = {
    "これを小数点以下 0 桁（パラメータ 10「小数点以下の桁数」の値「{decimals}」を規則 A で整数に"
    "丸めた 0）、つまり整数に、JIS Z 8401 の規則 A（ちょうど中央なら偶数側）で丸めます。",
    "It is rounded to 0 decimal places, as parameter 10 (decimals) is \"{decimals}\", which "
    "the same rule rounds to the whole number 0, an exact half to the even neighbour."};
constexpr Line kBinaryDiffers = {
    "（2 進数の計算では {binary}。線と矢印の位置はこの値で計算します）",
    " (in binary arithmetic {binary}, which places the lines and arrowheads)"};
// A rounding that a reader may take for a mistake: an exact half that went
// down, or zeros that the value text leaves out.
constexpr Line kTieZerosDropped = {
    "ちょうど中央なので偶数側の {rounded} とし、末尾の 0 は書きません。",
    " It is an exact half, so it goes to the even neighbour {rounded}, and the trailing zeros "
    "are not written."};
constexpr Line kTie = {"ちょうど中央なので偶数側の {rounded} とします。",
                       " It is an exact half, so it goes to the even neighbour {rounded}."};
constexpr Line kZerosDropped = {"丸めた値 {rounded} の末尾の 0 は書きません。",
                                " The trailing zeros of {rounded} are not written."};

constexpr Line kValueText = {"寸法数値の文字：「{text}」。{form}{symbol}",
                             "Value text: \"{text}\", {form}, {symbol}."};
// The digit form is the digits' alone: a diameter symbol of the code page
// is full-width whatever the form.
constexpr Line kHalfWidth = {"数字は半角で書き、文字の長さの見積もりは W = {width} です。",
                             "digits half-width, estimated length W = {width}"};
constexpr Line kFullWidth = {"数字は全角で書き、文字の長さの見積もりは W = {width} です。",
                             "digits full-width, estimated length W = {width}"};
constexpr Line kNoDigitForm = {
    "パラメータ 3「数字の全角・半角」の値「{form}」が 0 でも 1 でもないため、数字は変換せず、"
    "文字の長さは見積もりません（W = 0）。",
    "left as it is with no length estimated (W = 0), as parameter 3 (digitForm) is \"{form}\", "
    "neither 0 nor 1"};
constexpr Line kNoSymbol = {"直径記号はありません（パラメータ 11「直径記号」の値が「{given}」）。",
                            "with no diameter symbol, as parameter 11 (diameterSymbol) is "
                            "\"{given}\""};
constexpr Line kNoSymbolBySwitch = {"直径記号はありません（スイッチ /1 があるため）。",
                                    "with no diameter symbol, as the switch /1 is given"};
constexpr Line kSymbolBefore = {"直径記号「{symbol}」を数値の前に付けます。",
                                "with the symbol \"{symbol}\" before the number"};
constexpr Line kSymbolAfter = {"直径記号「{symbol}」を数値の後ろに付けます。",
                               "with the symbol \"{symbol}\" after the number"};
// Full-width digits make the whole text full-width, a half-width symbol
// too: the symbol is named as it is written.
constexpr Line kFullWidthSymbolBefore = {
    "直径記号「{symbol}」（全角にしたもの）を数値の前に付けます。",
    "with the symbol \"{symbol}\" (made full-width) before the number"};
constexpr Line kFullWidthSymbolAfter = {
    "直径記号「{symbol}」（全角にしたもの）を数値の後ろに付けます。",
    "with the symbol \"{symbol}\" (made full-width) after the number"};

// The tolerance.
constexpr Line kNoTolerance = {"公差：なし（パラメータ 14「公差の指定」が「{key}」）。",
                               "Tolerance: none, as parameter 14 (toleranceKey) is \"{key}\"."};
constexpr Line kSwitchDeviations = {
    "公差：コマンドラインで指定した許容差（パラメータ 14「公差の指定」が「1」）。{deviations}"
    "公差クラスは書きません。許容差の文字の長さの見積もりは Wt = {width} です{spacing}。",
    "Tolerance: parameter 14 (toleranceKey) is \"1\", so the deviations are those of the "
    "switches: {deviations}; no tolerance class. Estimated length of the deviations Wt = "
    "{width}{spacing}."};
// The estimate always holds half a character width of the tolerance's text
// kind, times S, for the key "1": without deviations it is all there is,
// and a length of an empty text would read as a fault.
constexpr Line kSpacingAlone = {
    "（許容差の文字がなくても、許容差の文字種の文字幅の半分 × S を見込みます）",
    " (half the character width of the tolerance's text kind, times S, which the estimate holds "
    "even without deviations)"};
constexpr Line kSwitchTwoLines = {"上の許容差「{upper}」、下の許容差「{lower}」を書きます。",
                                  "upper \"{upper}\", lower \"{lower}\""};
// An empty text is still written, as a record that draws nothing; a
// quoted empty text would read as a glitch.
constexpr Line kSwitchNoLower = {
    "上の許容差「{upper}」を書きます。下の許容差は空なので、下の段には何も書きません。",
    "upper \"{upper}\"; the lower deviation is empty, so the lower line stays blank"};
constexpr Line kSwitchUpperOnly = {
    "上の許容差「{upper}」を書きます。/D がないため、下の段には何も書きません。",
    "upper \"{upper}\"; /D is not given, so the lower line stays blank"};
constexpr Line kSwitchOneLine = {"/U がないため、下の許容差「{lower}」だけを 1 段で書きます。",
                                 "lower \"{lower}\" alone, in one line since /U is not given"};
constexpr Line kSwitchEmptyUpper = {
    "上の許容差は空なので、下の許容差「{lower}」だけを 1 段で書きます。",
    "lower \"{lower}\" alone, in one line since the upper deviation is empty"};
constexpr Line kSwitchBothEmpty = {"上の許容差も下の許容差も空なので、許容差の文字は空です。",
                                   "none, as both deviation texts are empty"};
constexpr Line kSwitchLowerEmptyAlone = {"/U がなく、下の許容差も空なので、許容差の文字は空です。",
                                         "none, as /U is not given and the lower deviation is "
                                         "empty"};
constexpr Line kSwitchUpperEmptyAlone = {"/D がなく、上の許容差も空なので、許容差の文字は空です。",
                                         "none, as /D is not given and the upper deviation is "
                                         "empty"};
constexpr Line kNoSwitches = {"/D も /U もないため、許容差の文字は空です。",
                              "none, as neither /D nor /U is given, so the deviation texts are "
                              "empty"};
constexpr Line kTableRow = {
    "公差：公差表「{table}」（パラメータ 15）で、クラスキー「{key}」（パラメータ 14）の行のうち、"
    "区分の上限が {written}（寸法数値）以上である最初の行は {row} 行目「{rowText}」です（区分の"
    "上限 "
    "{limit}）。",
    "Tolerance: in the table \"{table}\" (parameter 15), the first row of the class key "
    "\"{key}\" (parameter 14) whose size limit is not below the value {written} is row {row}, "
    "\"{rowText}\" (size limit {limit})."};
constexpr Line kTableDeviations = {
    "公差クラス「{label}」と、上の許容差「{upper}」、下の許容差「{lower}」を書きます。公差クラスと"
    "許容差の文字の長さの見積もりは Wt = {width}（うち公差クラス {labelWidth}）です。",
    "Tolerance class \"{label}\", upper deviation \"{upper}\", lower deviation "
    "\"{lower}\"; estimated length of the class and the deviations Wt = {width} (the class "
    "{labelWidth})."};
// A row whose upper deviation is one blank: js and JS, whose ± stands in
// one line.
constexpr Line kTableDeviationsOneLine = {
    "公差クラス「{label}」と、許容差「{lower}」を 1 段で書きます（公差表の上の許容差の欄が半角"
    "スペース 1 文字のため）。公差クラスと許容差の文字の長さの見積もりは Wt = {width}（うち公差"
    "クラス {labelWidth}）です。",
    "Tolerance class \"{label}\" and the deviation \"{lower}\" in one line, since the table's "
    "upper deviation field is one blank; estimated length of the class and the deviations Wt = "
    "{width} (the class {labelWidth})."};
constexpr Line kNoRow = {
    "公差：書きません。公差表「{table}」（パラメータ 15）、クラスキー「{key}」（パラメータ 14）："
    "{reason}実行すると、公差クラスも許容差もない寸法を描き、何も報告しません。",
    "Tolerance: none drawn. Table \"{table}\" (parameter 15), class key \"{key}\" (parameter "
    "14): {reason} A run draws the dimension without a tolerance class or deviations and "
    "reports nothing."};
constexpr Line kNoCandidate = {"公差表に、1 行目（見出し）のほかに行がありません。",
                               "the table has no row below its first line, the heading."};
constexpr Line kKeyTooLong = {
    "クラスキー「{key}」は {count} 文字です。クラスキーは 2 文字なので、{consequence}",
    "the class key \"{key}\" has {count} characters, and class keys have two: {consequence}"};
constexpr Line kKeyMatchesNoRow = {"どの行にも一致しません。", "it matches no row."};
// js7 and JS7 as a drafter writes them: the table keys the js classes by
// grade and letter.
constexpr Line kJsKey = {"{class} は、クラスキー「{key}」で指定します{other}。",
                         " The class {class} has the key \"{key}\"{other}."};
constexpr Line kJsKeyOther = {"（{class} なら「{key}」）", " ({class}: \"{key}\")"};
// H11, h10: a grade of two digits, which no key of two characters can name.
// The way round it, switches with key 1, writes no class: the drawing
// loses the class that it calls for, which whoever sets it up must know.
constexpr Line kKeyOfTwoDigitGrade = {
    "公差等級が 2 桁（IT10 以上）の公差クラスは公差表から引けません。許容差を書くには、"
    "パラメータ 14 を 1 にして /D・/U で直接指定してください。この場合、公差クラス（{key}）は"
    "書かれません。",
    "a tolerance class of a two-digit grade (IT10 and above) cannot come from a tolerance "
    "table. To write the deviations, set parameter 14 to 1 and give them with /D and /U; the "
    "tolerance class ({key}) is then not written."};
constexpr Line kKeyCase = {
    "「{key}」で始まる行はありません。「{other}」で始まる行は {count} 行あります（大文字は穴、"
    "小文字は軸の公差クラスです。大文字と小文字は区別します）。",
    "no row begins with \"{key}\", but {count} rows begin with \"{other}\" (upper case is a "
    "hole's tolerance class, lower case a shaft's; upper and lower case differ)."};
constexpr Line kKeyTooShort = {
    "クラスキー「{key}」は 1 文字です。行は先頭 2 文字で比べるので、一致するのはクラスキーだけの"
    "行（「/」のない行）に限られます。{keys}",
    "the class key \"{key}\" has one character; rows are compared by their first two "
    "characters, so only a row that is the key alone, without a \"/\", would match.{keys}"};
constexpr Line kKeyEmpty = {"クラスキーが空なので、どの行にも一致しません。{keys}",
                            "the class key is empty, so it matches no row.{keys}"};
constexpr Line kNoKey = {"「{key}」で始まる行はありません。{keys}",
                         "no row begins with \"{key}\".{keys}"};
constexpr Line kTableKeys = {"この公差表のクラスキー：{keys}。",
                             " The table's class keys: {keys}."};
constexpr Line kListSeparator = {"、", ", "};
constexpr Line kListGoesOn = {"…", "..."};
constexpr Line kBeyondLastLimit = {
    "寸法数値 {written} は、このクラスキーの {count} 行のどの区分の上限（最大 {largest}）も"
    "超えています。",
    "the value {written} is above the size limit of every row of the key ({count} rows; the "
    "largest is {largest})."};
constexpr Line kBeyondOnlyLimit = {
    "寸法数値 {written} は、このクラスキーのただ 1 つの行の区分の上限 {largest} より大きい値です。",
    "the value {written} is above the size limit {largest} of the key's only row."};

// The fit test, the text position and the arrowheads.
constexpr Line kFits = {
    "収まりの判定：文字の長さ W + Wt = {sum} が、寸法補助線の間の余裕 D － 10 × S = {room}"
    "（直径 D = {D}）より小さいので、文字は寸法補助線の間に収まります。",
    "Fit test: the texts' length W + Wt = {sum} is below the room between the extension lines, "
    "D - 10 x S = {room} (the diameter D = {D}): the texts fit between them."};
constexpr Line kDoesNotFit = {
    "収まりの判定：文字の長さ W + Wt = {sum} が、寸法補助線の間の余裕 D － 10 × S = {room}"
    "（直径 D = {D}）以上なので、文字は寸法補助線の間に収まりません。",
    "Fit test: the texts' length W + Wt = {sum} is not below the room between the extension "
    "lines, D - 10 x S = {room} (the diameter D = {D}): the texts do not fit between them."};
constexpr Line kBetween = {
    "文字の位置：指示点 P4（y = {y4}）は 2 本の寸法補助線（y = {y1} と y = {y2}）の間にあるので、"
    "文字は寸法補助線の間の中央に置きます。",
    "Text position: P4 at y = {y4} lies between the extension lines (y = {y1} and y = {y2}): "
    "the texts are centred on the dimension line."};
constexpr Line kHalfway = {
    "文字の位置：文字は収まりませんが、指示点 P4（y = {y4}）が 2 本の寸法補助線（y = {y1} と "
    "y = {y2}）のちょうど中央にあるので、文字をそこに置きます。文字は寸法補助線にかかります。"
    "P4 を寸法補助線の外側に指示し直してください。",
    "Text position: the texts do not fit, but P4 at y = {y4} lies halfway between the extension "
    "lines (y = {y1} and y = {y2}), so they stay there and run over the extension lines. Pick "
    "P4 again outside the extension lines."};
constexpr Line kAbove = {
    "文字の位置：指示点 P4（y = {y4}）は上側の寸法補助線（y = {y2}）より上にあるので、文字は "
    "P4 から上へ書き、寸法線を文字の終わる位置まで上へ延長します。",
    "Text position: P4 at y = {y4} lies above the upper extension line (y = {y2}): the texts "
    "begin there and run upward, and the dimension line runs up to where they end."};
constexpr Line kBelow = {
    "文字の位置：指示点 P4（y = {y4}）は下側の寸法補助線（y = {y1}）より下にあるので、文字は "
    "P4 で終わるように書き、寸法線を文字の始まる位置まで下へ延長します。",
    "Text position: P4 at y = {y4} lies below the lower extension line (y = {y1}): the texts "
    "end there, and the dimension line runs down to where they begin."};
constexpr Line kOnExtensionLine = {
    "文字の位置：指示点 P4（y = {y4}）が{line}の寸法補助線とちょうど同じ高さにあるので、"
    "{unwritten}P4 を寸法補助線から離して指示し直してください。",
    "Text position: P4 at y = {y4} lies on the {line} extension line: {unwritten} Pick P4 "
    "again away from the extension lines."};
// What a text on an extension line leaves out: the tolerance only where
// there is one to write.
constexpr Line kNoValueNoTolerance = {"寸法数値も公差クラス・許容差も書きません。",
                                      "neither the value nor the tolerance is written."};
constexpr Line kNoValue = {"寸法数値を書きません。", "the value is not written."};
constexpr Line kUpper = {"上側", "upper"};
constexpr Line kLower = {"下側", "lower"};
constexpr Line kMovedAbove = {
    "文字の位置：文字が収まらず、指示点 P4（y = {picked}）は下側の寸法補助線（y = {y1}）より"
    "上側の寸法補助線（y = {y2}）に近いので、文字を上側の寸法補助線からパラメータ 12「外側の"
    "文字の離れ」× S だけ離した y = {y4} から上へ書き、寸法線を文字の終わる位置まで上へ延長"
    "します。",
    "Text position: the texts do not fit and P4 at y = {picked} is nearer the upper extension "
    "line (y = {y2}) than the lower one (y = {y1}): they begin at y = {y4}, parameter 12 "
    "(outsideTextGap) x S beyond the upper extension line, and run upward, and the dimension "
    "line runs up to where they end."};
constexpr Line kMovedBelow = {
    "文字の位置：文字が収まらず、指示点 P4（y = {picked}）は上側の寸法補助線（y = {y2}）より"
    "下側の寸法補助線（y = {y1}）に近いので、文字を下側の寸法補助線からパラメータ 12「外側の"
    "文字の離れ」× S だけ離した y = {y4} で終わるように書き、寸法線を文字の始まる位置まで下へ"
    "延長します。",
    "Text position: the texts do not fit and P4 at y = {picked} is nearer the lower extension "
    "line (y = {y1}) than the upper one (y = {y2}): they end at y = {y4}, parameter 12 "
    "(outsideTextGap) x S beyond the lower extension line, and the dimension line runs down to "
    "where they begin."};
// P4 halfway between the extension lines as the CAD wrote them (19.2
// between 4.2 and 34.2), which the binary arithmetic that places the texts
// finds nearer one line: the texts move to that side, and the sentence
// says why, since the decimals alone say they should stay.
constexpr Line kMovedAboveFromHalfway = {
    "文字の位置：文字が収まらず、指示点 P4（y = {picked}）は 2 本の寸法補助線（y = {y1} と "
    "y = {y2}）のちょうど中央ですが、2 進数の計算ではわずかに上側の寸法補助線に近いので、文字を"
    "上側の寸法補助線からパラメータ 12「外側の文字の離れ」× S だけ離した y = {y4} から上へ書き、"
    "寸法線を文字の終わる位置まで上へ延長します。P4 を寸法補助線の外側に指示し直してください。",
    "Text position: the texts do not fit and P4 at y = {picked} lies halfway between the "
    "extension lines (y = {y1} and y = {y2}) as written, but binary arithmetic finds it slightly "
    "nearer the upper one: they begin at y = {y4}, parameter 12 (outsideTextGap) x S beyond the "
    "upper extension line, and run upward, and the dimension line runs up to where they end. "
    "Pick P4 again outside the extension lines."};
constexpr Line kMovedBelowFromHalfway = {
    "文字の位置：文字が収まらず、指示点 P4（y = {picked}）は 2 本の寸法補助線（y = {y1} と "
    "y = {y2}）のちょうど中央ですが、2 進数の計算ではわずかに下側の寸法補助線に近いので、文字を"
    "下側の寸法補助線からパラメータ 12「外側の文字の離れ」× S だけ離した y = {y4} で終わるように"
    "書き、寸法線を文字の始まる位置まで下へ延長します。P4 を寸法補助線の外側に指示し直して"
    "ください。",
    "Text position: the texts do not fit and P4 at y = {picked} lies halfway between the "
    "extension lines (y = {y1} and y = {y2}) as written, but binary arithmetic finds it slightly "
    "nearer the lower one: they end at y = {y4}, parameter 12 (outsideTextGap) x S beyond the "
    "lower extension line, and the dimension line runs down to where they begin. Pick P4 again "
    "outside the extension lines."};
constexpr Line kMovedOntoExtensionLine = {
    "文字の位置：文字が収まらないため、文字を指示点 P4（y = {picked}）から y = {y4} に移しますが、"
    "パラメータ 12「外側の文字の離れ」× S が 0 なので、そこは寸法補助線と同じ高さです。"
    "{unwritten}{advice}",
    "Text position: the texts do not fit and P4 at y = {picked} moves to y = {y4}, which is on "
    "an extension line since parameter 12 (outsideTextGap) x S is 0: {unwritten}{advice}"};
// The reader of the explanation keeps the command's settings: the advice
// is addressed to them.
constexpr Line kRaiseOutsideGap = {
    "パラメータ 12「外側の文字の離れ」を 0 より大きい値にしてください。",
    " Set parameter 12 (outsideTextGap) to a value greater than 0."};

constexpr Line kArrowsInside = {
    "端末記号（矢印）：D = {D} が 6 × S = {six} 以上なので、寸法補助線の内側に置きます。",
    "Arrowheads: inside, pointing out to the extension lines: D = {D} is not below 6 x S = "
    "{six}."};
constexpr Line kArrowsOutside = {
    "端末記号（矢印）：D = {D} が 6 × S = {six} より小さいので、寸法補助線の外側に置きます。{tail}",
    "Arrowheads: outside, pointing in: D = {D} is below 6 x S = {six}.{tail}"};
// The tail is measured from the extension line, not from the arrowhead's
// end.
constexpr Line kArrowTail = {
    "文字と反対側では、寸法補助線から外へ寸法線を {length}（パラメータ 13「外側矢印の寸法線延長」"
    "× S）延ばします。",
    " On the far side from the texts the dimension line runs on {length} beyond the extension "
    "line (parameter 13 (outsideArrowTail) x S)."};

// The work file.
constexpr Line kWorkFile = {
    "作業ファイル：レイヤグループ {group}{groupFrom}、レイヤ{layer}{layerFrom}、尺度 S = "
    "{scale}{scaleFrom}。",
    "Work file: layer group {group}{groupFrom}, layer {layer}{layerFrom}, scale S = "
    "{scale}{scaleFrom}."};
constexpr Line kFromItem = {"（項目 {item}）", " (item {item})"};
// レイヤ 3, but レイヤ：なし: a word after the name needs the colon.
constexpr Line kLayerNumber = {" {layer}", "{layer}"};
constexpr Line kNoLayer = {"：なし（ly だけを書きます）", "none (\"ly\" is written alone)"};
constexpr Line kEveryValueGiven = {"作業ファイルには、実行に使う値がすべてあります。",
                                   "The work file gives every value that the run uses."};
constexpr Line kUnsetHeading = {"作業ファイルにない値（次のように扱います）：",
                                "Values that the work file does not give, and how a run takes "
                                "them:"};
// The estimates are made of widths and spacings: without widths, what
// spacings there are is all that is left.
constexpr Line kUnsetWidth = {
    "  文字幅（hcw のレコードがない）：0 とします。寸法数値と公差クラス・許容差の文字の長さの"
    "見積もりは 0 になります。",
    "  character widths (no \"hcw\" record): 0; the texts' estimated lengths are 0"};
constexpr Line kUnsetWidthWithSpacing = {
    "  文字幅（hcw のレコードがない）：0 とします。寸法数値と公差クラス・許容差の文字の長さの"
    "見積もりは、文字間隔の分だけになります。",
    "  character widths (no \"hcw\" record): 0; the texts' estimated lengths hold only the "
    "character spacings"};
constexpr Line kUnsetSpacing = {"  文字間隔（hcd のレコードがない）：0 とします。",
                                "  character spacings (no \"hcd\" record): 0"};
// The character height places only the upper deviation and a deviation in
// one line, across the dimension line: without deviations it changes
// nothing that is drawn.
constexpr Line kUnsetHeight = {
    "  文字高さ（hch のレコードがない）：0 とします。上の許容差と、1 段で書く許容差は、"
    "文字高さで位置を決めるため、正しい位置に書かれません。",
    "  character heights (no \"hch\" record): 0; the upper deviation and a deviation in one "
    "line are placed by the character height, so they do not stand where they should"};
constexpr Line kUnsetHeightNoDeviation = {"  文字高さ（hch のレコードがない）：0 とします。",
                                          "  character heights (no \"hch\" record): 0"};
constexpr Line kUnsetScale = {
    "  尺度 S（hs のレコードがない）：0 とします。大きさがすべて 0 になり、矢印の長さも 0、"
    "文字はすべて 1 点に重なります。",
    "  the scale S (no \"hs\" record): every size is 0, so the arrowheads have no length and "
    "every text stands at one point"};
constexpr Line kUnsetLayerGroup = {"  レイヤグループ（lg のレコードがない）：0 とします。",
                                   "  the layer group (no \"lg\" record): 0"};
constexpr Line kUnsetLayer = {"  レイヤ（ly のレコードがない）：ly だけを書きます。",
                              "  the layer (no \"ly\" record): \"ly\" is written alone"};
constexpr Line kByteOrderMark = {
    "項目 {item} の先頭にバイトオーダーマーク（一部のエディタがファイルの先頭に付けるバイト EF BB "
    "BF）があるため、この項目のタグが認識されません。",
    "Item {item} begins with a byte order mark (the bytes EF BB BF, which some editors put at the "
    "start of a file): the record tag after it is not seen."};
constexpr Line kValueDownward = {
    "寸法数値の向きは (0, 上側の寸法補助線の y + 1000) = (0, {direction}) で、y 成分が正でない"
    "ため、寸法線に沿って上向きには書かれません。",
    "The value text's direction is (0, y of the upper extension line + 1000) = (0, "
    "{direction}): its y part is not positive, so the value does not run upward along the "
    "dimension line."};
constexpr Line kOtherItems = {
    "使わなかった項目（レコードのタグで始まらない項目か、後の同じタグのレコードに置き換わった"
    "項目）：{items}",
    "Items that gave no value (no record tag at their start, or a later record of the same tag "
    "counts): {items}"};
constexpr Line kItemShown = {"{item}「{text}」", "{item} \"{text}\""};

// The switches, where they were found.
constexpr Line kSwitchFound = {
    "パラメータ {position} の値「{text}」にスイッチ「{switch}」があるので、{effect}",
    "The switch \"{switch}\" stands in parameter {position}, "
    "\"{text}\": {effect}"};
// A switch whose deviation is empty, or which the key does not use: the
// sentence says so rather than quote an empty text or a deviation that is
// never written.
constexpr Line kSwitchFoundBut = {
    "パラメータ {position} の値「{text}」にスイッチ「{switch}」がありますが、{effect}",
    "The switch \"{switch}\" stands in parameter {position}, \"{text}\": {effect}"};
constexpr Line kSwitchDEmpty = {
    "{from}3 文字目以降がないので、下の許容差は空です。",
    "parameter 18 has nothing from its third character, so the lower deviation is empty."};
constexpr Line kSwitchUEmpty = {
    "{from}3 文字目以降がないので、上の許容差は空です。",
    "parameter 19 has nothing from its third character, so the upper deviation is empty."};
constexpr Line kSwitchUnused = {"パラメータ 14「公差の指定」が「1」ではないので、使いません。",
                                "it is not used, as parameter 14 (toleranceKey) is not \"1\"."};
constexpr Line kSwitch1Effect = {"直径記号を書きません。", "no diameter symbol is written."};
// A deviation comes from its own position wherever its switch stands: the
// position is named where the switch stands in another.
constexpr Line kSwitchDEffect = {
    "{from}3 文字目以降「{deviation}」を下の許容差にします。",
    "the lower deviation is parameter 18 from its third character, \"{deviation}\"."};
constexpr Line kSwitchUEffect = {
    "{from}3 文字目以降「{deviation}」を上の許容差にします。",
    "the upper deviation is parameter 19 from its third character, \"{deviation}\"."};
constexpr Line kFromPosition = {"パラメータ {position} の ", ""};

// What a failing run's message box says, under the report line.
constexpr Line kBoxSays = {"メッセージボックスの表示：", "The message box says:"};
// ---------------------------------------------------------------------------

using Fill = std::pair<std::string_view, std::string>;

class Writer {
 public:
  explicit Writer(ReportLanguage language) : ja_(language == ReportLanguage::kJapanese) {}

  // The sentence in the language, encoded into the code page, with its
  // placeholders filled.
  std::string Say(const Line& line, std::initializer_list<Fill> fills = {}) const {
    const std::string_view sentence = ja_ ? line.japanese : line.english;
    std::string out;
    std::size_t start = 0;
    while (start < sentence.size()) {
      const std::size_t open = sentence.find('{', start);
      const std::size_t close = open == std::string_view::npos ? open : sentence.find('}', open);
      if (close == std::string_view::npos) {
        out += CodePageTextOf(sentence.substr(start));
        break;
      }
      out += CodePageTextOf(sentence.substr(start, open - start));
      const std::string_view name = sentence.substr(open + 1, close - open - 1);
      for (const Fill& fill : fills) {
        if (fill.first == name) out += fill.second;
      }
      start = close + 1;
    }
    return out;
  }

  void Add(const Line& line, std::initializer_list<Fill> fills = {}) {
    text_ += Say(line, fills);
    text_ += '\n';
  }

  std::string Text() const { return text_; }

 private:
  bool ja_;
  std::string text_;
};

// A text from the command line or a file as the explanation shows it: as
// it stands, with control bytes escaped and a long text shortened.
std::string Shown(std::string_view text) {
  const std::string quoted = Quoted(text);
  return quoted.substr(1, quoted.size() - 2);
}

// A number as a record would write it (15 significant digits).
std::string Number(double value) { return std::isfinite(value) ? FormatNumber(value, "") : "?"; }

// A number exactly as the arithmetic holds it: the shortest decimal that
// reads back as the same double (30.000000000000004).
std::string Exact(double value) {
  if (!std::isfinite(value)) return "?";
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string Count(std::size_t value) { return std::to_string(value); }

// The table as the command line names it.
std::string Table(const RunParameters& parameters) { return Shown(parameters.toleranceTableName); }

// The class keys of the table's candidates, in the order they first
// stand, for a person who looks for the key that was meant (another grade,
// another case).
std::string TableKeys(const Writer& w, const Items& table) {
  constexpr std::size_t kMaxShown = 16;
  std::vector<std::string_view> keys;
  bool more = false;
  for (std::size_t i = 1; i < table.size(); ++i) {
    const std::string_view key = FirstCharacters(table[i], 2);
    if (key.empty() || std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
    if (keys.size() == kMaxShown) {
      more = true;
      break;
    }
    keys.push_back(key);
  }
  if (keys.empty()) return "";
  std::string shown;
  for (const std::string_view key : keys) {
    if (!shown.empty()) shown += w.Say(kListSeparator);
    shown += Shown(key);
  }
  if (more) shown += w.Say(kListSeparator) + w.Say(kListGoesOn);
  return w.Say(kTableKeys, {{"keys", shown}});
}

// Whether a key names a tolerance class of a grade of two digits: one or
// two letters and then digits, as H11 or JS10.
bool NamesTwoDigitGrade(std::string_view key) {
  const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  std::size_t letters = 0;
  while (letters < key.size() && letters < 2 && isLetter(key[letters])) ++letters;
  const std::string_view grade = key.substr(letters);
  return letters > 0 && grade.size() >= 2 &&
         std::all_of(grade.begin(), grade.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether a row of the table begins with the key.
bool HoldsKey(const Items& table, std::string_view key) {
  for (std::size_t i = 1; i < table.size(); ++i) {
    if (FirstCharacters(table[i], 2) == key) return true;
  }
  return false;
}

// For js7 or JS7, the key that the table holds the class under (7j, 7J),
// with the other case's where the table holds that too; else nothing.
std::string JsKeyHint(const Writer& w, const Items& table, std::string_view key) {
  if (key.size() != 3 || !(key.starts_with("js") || key.starts_with("JS")) || key[2] < '1' ||
      key[2] > '9') {
    return "";
  }
  const bool shaft = key[0] == 'j';
  const auto keyOf = [&](bool lower) { return std::string{key[2], lower ? 'j' : 'J'}; };
  const auto classOf = [&](bool lower) { return std::string(lower ? "js" : "JS") + key[2]; };
  if (!HoldsKey(table, keyOf(shaft))) return "";
  const std::string other =
      HoldsKey(table, keyOf(!shaft))
          ? w.Say(kJsKeyOther, {{"class", classOf(!shaft)}, {"key", keyOf(!shaft)}})
          : "";
  return w.Say(kJsKey, {{"class", classOf(shaft)}, {"key", keyOf(shaft)}, {"other", other}});
}

// Why no row of the table fits: the run's own count of the key's rows,
// and for none a look at the table for what a person may have meant.
std::string NoRowReason(const Writer& w, const RunDecisions& d, const std::string& written) {
  const ToleranceSpec& t = d.tolerance;
  const std::string& key = d.parameters.toleranceKey;
  if (t.keyRows > 0) {
    return w.Say(
        t.keyRows == 1 ? kBeyondOnlyLimit : kBeyondLastLimit,
        {{"written", written}, {"count", Count(t.keyRows)}, {"largest", Shown(t.largestLimit)}});
  }
  if (d.table == nullptr || d.table->size() <= 1) return w.Say(kNoCandidate);
  if (CountCharacters(key) > 2) {
    return w.Say(kKeyTooLong, {{"key", Shown(key)},
                               {"count", Count(CountCharacters(key))},
                               {"consequence", w.Say(NamesTwoDigitGrade(key) ? kKeyOfTwoDigitGrade
                                                                             : kKeyMatchesNoRow,
                                                     {{"key", Shown(key)}})}}) +
           JsKeyHint(w, *d.table, key);
  }
  const std::string keys = TableKeys(w, *d.table);
  if (key.empty()) return w.Say(kKeyEmpty, {{"keys", keys}});
  if (CountCharacters(key) < 2) return w.Say(kKeyTooShort, {{"key", Shown(key)}, {"keys", keys}});
  // Rows whose first two characters are the key but for case.
  const auto folded = [](std::string_view text) {
    std::string out(text);
    for (char& c : out) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
  };
  std::size_t count = 0;
  std::string other;
  for (std::size_t i = 1; i < d.table->size(); ++i) {
    const std::string_view start = FirstCharacters((*d.table)[i], 2);
    if (start != key && folded(start) == folded(key)) {
      if (count == 0) other = start;
      ++count;
    }
  }
  if (count > 0) {
    return w.Say(kKeyCase, {{"key", Shown(key)}, {"other", Shown(other)}, {"count", Count(count)}});
  }
  return w.Say(kNoKey, {{"key", Shown(key)}, {"keys", keys}});
}

// The number of decimal places that a decimal holds: 2 for 30.05, 0 for 30
// and for 3e2.
int PlacesOf(const ExactDecimal& value) {
  return std::max(0, static_cast<int>(value.digits.size()) - value.exponent - 1);
}

// `value` with `places` decimal places, trailing zeros and all: 30.0.
std::string WithPlaces(const ExactDecimal& value, int places) {
  std::string text = FormatDecimal(value);
  const int held = PlacesOf(value);
  if (places > held) text += (held == 0 ? "." : "") + std::string(places - held, '0');
  return text;
}

// What the rounding did that the written value does not show: an exact
// half that went to the even neighbour, or zeros that were left out.
std::string RoundingNote(const Writer& w, const ExactDecimal& exact, const ExactDecimal& written,
                         double places) {
  // A count of places beyond every digit at hand changes nothing.
  if (!(places >= 0 && places <= 30)) return "";
  const int count = static_cast<int>(places);
  const bool tie = PlacesOf(exact) == count + 1 && exact.digits.back() == '5';
  const bool zerosDropped = PlacesOf(written) < count;
  const Fill rounded = {"rounded", WithPlaces(written, count)};
  if (tie) return w.Say(zerosDropped ? kTieZerosDropped : kTie, {rounded});
  return zerosDropped ? w.Say(kZerosDropped, {rounded}) : "";
}

// Whether y4 lies exactly halfway between y1 and y2 in the decimals that
// the work file writes, whatever the binary differences say.
bool HalfwayAsWritten(double y1, double y2, double y4) {
  if (!std::isfinite(y1) || !std::isfinite(y2) || !std::isfinite(y4)) return false;
  const ExactDecimal y4Decimal = DecimalOf(y4);
  return Compare(Subtract(y4Decimal, DecimalOf(y1)), Subtract(DecimalOf(y2), y4Decimal)) == 0;
}

std::string ItemOf(const Writer& w, std::size_t item) {
  return item == 0 ? "" : w.Say(kFromItem, {{"item", Count(item)}});
}

}  // namespace

std::string ExplainRun(const RunDecisions& d, ReportLanguage language) {
  Writer w(language);
  const RunParameters& p = d.parameters;
  const DrawingContext& c = d.context;
  const DimensionGeometry& g = d.geometry;
  const double S = ValueOrZero(c.scale);
  const double y1 = c.p1.y, y2 = c.p2.y;

  w.Add(kHeading);

  // The written size, and the binary D beside it where the two differ.
  const std::optional<ExactDecimal> written = WrittenSize(p, c);
  const std::string writtenText = written ? FormatDecimal(*written) : Number(c.diameter);
  const std::string exact = FormatDecimal(ExactDiameter(c));
  const std::string binary = Exact(c.diameter);
  const double places = std::nearbyint(p.decimals);
  w.Add(kSize,
        {{"written", writtenText},
         {"p1y", Exact(c.ySwapped ? y2 : y1)},
         {"p2y", Exact(c.ySwapped ? y1 : y2)},
         {"item1", Count(c.recordItems.points[0])},
         {"item2", Count(c.recordItems.points[1])},
         {"exact", exact},
         {"binary", binary == exact ? "" : w.Say(kBinaryDiffers, {{"binary", binary}})},
         {"roundedTo",
          w.Say(places == p.decimals ? (places == 0 ? kRoundedToWhole : kRoundedToPlaces)
                : places == 0        ? kRoundedToWholeFromRounded
                                     : kRoundedToRoundedPlaces,
                {{"places", Number(places)},
                 {"placeWord", places == 1 ? "place" : "places"},
                 {"decimals", Shown(p.positionalParameters.size() > 10 ? p.positionalParameters[10]
                                                                       : Number(p.decimals))}})},
         {"rounding", written ? RoundingNote(w, ExactDiameter(c), *written, places) : ""}});

  // The value text.
  std::string symbol;
  if (p.diameterSymbol.empty()) {
    symbol =
        p.argumentText.find("/1") != std::string::npos
            ? w.Say(kNoSymbolBySwitch)
            : w.Say(kNoSymbol,
                    {{"given", Shown(p.positionalParameters.size() > 11 ? p.positionalParameters[11]
                                                                        : "")}});
  } else {
    const std::string written = p.digitForm == 1 ? ToFullWidth(p.diameterSymbol) : "";
    const bool madeFullWidth = !written.empty() && written != p.diameterSymbol;
    const bool before = p.symbolPosition == 0;
    symbol = w.Say(madeFullWidth ? (before ? kFullWidthSymbolBefore : kFullWidthSymbolAfter)
                                 : (before ? kSymbolBefore : kSymbolAfter),
                   {{"symbol", Shown(madeFullWidth ? written : p.diameterSymbol)}});
  }
  std::string form;
  if (p.digitForm == 0) {
    form = w.Say(kHalfWidth, {{"width", Number(d.text.width)}});
  } else if (p.digitForm == 1) {
    form = w.Say(kFullWidth, {{"width", Number(d.text.width)}});
  } else {
    form = w.Say(kNoDigitForm,
                 {{"form", Shown(p.positionalParameters.size() > 3 ? p.positionalParameters[3]
                                                                   : Number(p.digitForm))}});
  }
  w.Add(kValueText, {{"text", Shown(d.text.text)}, {"symbol", symbol}, {"form", form}});

  // The switches, wherever they stand (a name or a text may hold one),
  // each under the line whose text it changes.
  // A deviation's switch names the position its text comes from.
  // A deviation's switch counts only for the key 1, and an empty deviation
  // is said in words.
  const auto addSwitch = [&](std::string_view name, const Line& effect,
                             const Line* emptyEffect = nullptr, std::size_t deviationPosition = 0,
                             const std::string& deviation = "") {
    for (std::size_t i = 0; i < p.positionalParameters.size(); ++i) {
      const std::string& parameter = p.positionalParameters[i];
      if (parameter.find(name) == std::string::npos) continue;
      const std::string from = deviationPosition == 0 || i == deviationPosition
                                   ? ""
                                   : w.Say(kFromPosition, {{"position", Count(deviationPosition)}});
      const bool unused =
          emptyEffect != nullptr && d.tolerance.source != ToleranceSource::kSwitches;
      const bool empty = emptyEffect != nullptr && deviation.empty();
      const Line& said = unused ? kSwitchUnused : empty ? *emptyEffect : effect;
      w.Add(unused || empty ? kSwitchFoundBut : kSwitchFound,
            {{"switch", std::string(name)},
             {"position", Count(i)},
             {"text", Shown(parameter)},
             {"effect", w.Say(said, {{"from", from}, {"deviation", Shown(deviation)}})}});
    }
  };
  addSwitch("/1", kSwitch1Effect);

  // The tolerance.
  const ToleranceSpec& t = d.tolerance;
  // The deviation texts without the opening quote of their text field.
  const auto bare = [](const std::string& deviation) {
    return Shown(std::string_view(deviation).substr(deviation.starts_with('"') ? 1 : 0));
  };
  switch (t.source) {
    case ToleranceSource::kNone:
      w.Add(kNoTolerance, {{"key", Shown(p.toleranceKey)}});
      break;
    case ToleranceSource::kSwitches: {
      // Where a switch stands, the run takes its text: found anywhere on
      // the command line.
      const bool anySwitch = p.argumentText.find("/D") != std::string::npos ||
                             p.argumentText.find("/U") != std::string::npos;
      const Fill upper = {"upper", bare(t.upperDeviation)};
      const Fill lower = {"lower", bare(t.lowerDeviation)};
      // The texts as the switches gave them: an empty upper one puts the
      // lower one in one line, and an empty lower one leaves its line blank.
      const bool noUpper = p.upperDeviationText.empty();
      const bool noLower = p.lowerDeviationText.empty();
      const bool upperSwitch = p.argumentText.find("/U") != std::string::npos;
      const bool lowerSwitch = p.argumentText.find("/D") != std::string::npos;
      std::string deviations;
      if (!anySwitch) {
        deviations = w.Say(kNoSwitches);
      } else if (noUpper && noLower) {
        deviations = w.Say(!upperSwitch   ? kSwitchLowerEmptyAlone
                           : !lowerSwitch ? kSwitchUpperEmptyAlone
                                          : kSwitchBothEmpty);
      } else if (noUpper) {
        deviations = w.Say(upperSwitch ? kSwitchEmptyUpper : kSwitchOneLine, {lower});
      } else if (noLower) {
        deviations = w.Say(lowerSwitch ? kSwitchNoLower : kSwitchUpperOnly, {upper});
      } else {
        deviations = w.Say(kSwitchTwoLines, {upper, lower});
      }
      w.Add(kSwitchDeviations, {{"deviations", deviations},
                                {"width", Number(t.toleranceWidth)},
                                {"spacing", noUpper && noLower ? w.Say(kSpacingAlone) : ""}});
      break;
    }
    case ToleranceSource::kTableRow: {
      const std::string& row = (*d.table)[t.tableRow - 1];
      w.Add(kTableRow, {{"table", Table(p)},
                        {"key", Shown(p.toleranceKey)},
                        {"written", writtenText},
                        {"row", Count(t.tableRow)},
                        {"rowText", Shown(row)},
                        {"limit", Shown(PieceAt(row, "/", 1).value_or(""))}});
      w.Add(t.singleLine ? kTableDeviationsOneLine : kTableDeviations,
            {{"label", Shown(t.classLabel)},
             {"upper", bare(t.upperDeviation)},
             {"lower", bare(t.lowerDeviation)},
             {"width", Number(t.toleranceWidth)},
             {"labelWidth", Number(t.classLabelWidth)}});
      break;
    }
    case ToleranceSource::kNoRowMatched:
      w.Add(kNoRow, {{"table", Table(p)},
                     {"key", Shown(p.toleranceKey)},
                     {"reason", NoRowReason(w, d, writtenText)}});
      break;
  }

  addSwitch("/D", kSwitchDEffect, &kSwitchDEmpty, 18, p.lowerDeviationText);
  addSwitch("/U", kSwitchUEffect, &kSwitchUEmpty, 19, p.upperDeviationText);

  // Whether the run writes deviations, and so a tolerance at all: key z
  // writes none, nor does a key whose row is not found, nor the key 1
  // without deviation texts.
  const bool writesDeviations =
      (t.source == ToleranceSource::kTableRow || t.source == ToleranceSource::kSwitches) &&
      !(bare(t.upperDeviation).empty() && bare(t.lowerDeviation).empty());
  const bool writesTolerance = writesDeviations || !t.classLabel.empty();
  const std::string unwritten = w.Say(writesTolerance ? kNoValueNoTolerance : kNoValue);

  // The fit test, with the figures as the arithmetic holds them.
  w.Add(g.textFits ? kFits : kDoesNotFit, {{"sum", Exact(d.text.width + t.toleranceWidth)},
                                           {"room", Exact(c.diameter - 10 * S)},
                                           {"D", Exact(c.diameter)}});

  // Where the texts go. A position that the run computed is shown as the
  // records write it (-0.8), not as the arithmetic holds it
  // (-0.7999999999999998), which would read as a fault.
  const double picked = c.p4.y;
  if (g.y4 != picked) {
    if (g.position == TextPosition::none) {
      // It is the gap that is 0: with a scale of 0 the texts have no
      // length and fit between any two distinct extension lines.
      const std::string advice = p.outsideTextGap == 0 ? w.Say(kRaiseOutsideGap) : "";
      w.Add(kMovedOntoExtensionLine, {{"picked", Exact(picked)},
                                      {"y4", Number(g.y4)},
                                      {"unwritten", unwritten},
                                      {"advice", advice}});
    } else {
      const bool above = g.y4 > y2;
      const Line& line = HalfwayAsWritten(y1, y2, picked)
                             ? (above ? kMovedAboveFromHalfway : kMovedBelowFromHalfway)
                             : (above ? kMovedAbove : kMovedBelow);
      w.Add(
          line,
          {{"picked", Exact(picked)}, {"y1", Exact(y1)}, {"y2", Exact(y2)}, {"y4", Number(g.y4)}});
    }
  } else {
    switch (g.position) {
      case TextPosition::between:
        w.Add(g.textFits ? kBetween : kHalfway,
              {{"y4", Exact(g.y4)}, {"y1", Exact(y1)}, {"y2", Exact(y2)}});
        break;
      case TextPosition::above:
        w.Add(kAbove, {{"y4", Exact(g.y4)}, {"y2", Exact(y2)}});
        break;
      case TextPosition::below:
        w.Add(kBelow, {{"y4", Exact(g.y4)}, {"y1", Exact(y1)}});
        break;
      case TextPosition::none:
        w.Add(kOnExtensionLine, {{"y4", Exact(g.y4)},
                                 {"line", w.Say(g.y4 == y2 ? kUpper : kLower)},
                                 {"unwritten", unwritten}});
        break;
    }
  }

  // A value text that the host would not draw upward: the direction of its
  // record is (0, y2 + 1000).
  const double direction = y2 + 1000;
  if (g.position != TextPosition::none && !(direction > 0)) {
    w.Add(kValueDownward, {{"direction", Number(direction)}});
  }

  // The arrowheads.
  if (g.arrowsOutside) {
    const bool tail = g.y4 > y2 || g.y4 < y1;
    w.Add(kArrowsOutside,
          {{"D", Exact(c.diameter)},
           {"six", Exact(6 * S)},
           {"tail", tail ? w.Say(kArrowTail, {{"length", Number(p.outsideArrowTail * S)}}) : ""}});
  } else {
    w.Add(kArrowsInside, {{"D", Exact(c.diameter)}, {"six", Exact(6 * S)}});
  }

  // What the work file gave, and what it did not.
  const RecordItems& items = c.recordItems;
  w.Add(kWorkFile,
        {{"group", Count(static_cast<std::size_t>(c.layerGroup))},
         {"groupFrom", ItemOf(w, items.layerGroup)},
         {"layer", c.layer
                       ? w.Say(kLayerNumber, {{"layer", Count(static_cast<std::size_t>(*c.layer))}})
                       : w.Say(kNoLayer)},
         {"layerFrom", ItemOf(w, items.layer)},
         {"scale", Number(S)},
         {"scaleFrom", ItemOf(w, items.scale)}});
  const std::array<std::pair<bool, const Line*>, 6> unset = {{
      {items.charWidth == 0, items.charSpacing == 0 ? &kUnsetWidth : &kUnsetWidthWithSpacing},
      {items.charSpacing == 0, &kUnsetSpacing},
      {items.charHeight == 0, writesDeviations ? &kUnsetHeight : &kUnsetHeightNoDeviation},
      {!c.scale.has_value(), &kUnsetScale},
      {items.layerGroup == 0, &kUnsetLayerGroup},
      {!c.layer.has_value(), &kUnsetLayer},
  }};
  bool anyUnset = false;
  for (const auto& [isUnset, line] : unset) anyUnset = anyUnset || isUnset;
  if (anyUnset) {
    w.Add(kUnsetHeading);
    for (const auto& [isUnset, line] : unset) {
      if (isUnset) w.Add(*line);
    }
  } else {
    w.Add(kEveryValueGiven);
  }
  // Items that gave nothing: a misspelt tag, a byte order mark before one,
  // or a record that a later one of its tag replaces.
  std::string others;
  std::vector<std::size_t> marked;
  for (std::size_t i = 1; i <= d.workFileItems.size(); ++i) {
    const std::string& item = d.workFileItems[i - 1];
    if (item.empty()) continue;
    const std::size_t used[] = {
        items.charWidth, items.charSpacing, items.charHeight, items.layerGroup, items.layer,
        items.scale,     items.points[0],   items.points[1],  items.points[2],  items.points[3]};
    bool gave = false;
    for (const std::size_t u : used) gave = gave || u == i;
    if (gave) continue;
    if (!others.empty()) others += w.Say(kListSeparator);
    // A byte order mark is shown, not left invisible.
    static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    std::string text;
    if (std::string_view(item).starts_with(kByteOrderMark)) {
      text = "\\xEF\\xBB\\xBF" + Shown(item.substr(kByteOrderMark.size()));
      marked.push_back(i);
    } else {
      text = Shown(item);
    }
    others += w.Say(kItemShown, {{"item", Count(i)}, {"text", text}});
  }
  if (!others.empty()) w.Add(kOtherItems, {{"items", others}});
  for (const std::size_t item : marked) w.Add(kByteOrderMark, {{"item", Count(item)}});

  // Readable on the console: a byte of a file or the command line that does
  // not decode in the run's code page is shown as \xNN.
  return EscapeUndecodable(w.Text());
}

std::string ExplainFailure(const Error& error, ReportLanguage language) {
  // The facts' texts (a file name, an item) keep their bytes of the code
  // page inside the UTF-8 sentences. The label tells the administrator who
  // runs this that the advice is the drafter's, not theirs.
  const FailureSentences sentences = DescribeFailure(error, language, {}, CarriedInUtf8);
  const Writer w(language);
  return w.Say(kBoxSays) + "\n" +
         EscapeUndecodable(CodePageTextOf(sentences.what + "\n" + sentences.todo + "\n"));
}

}  // namespace diadim
