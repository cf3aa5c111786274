#include "report/wording.h"

#include <iterator>

#include "base/text.h"

namespace diadim {
namespace {

// Who does what. A drafter is asked to do only what a drafter can: pick
// again, wait, close a program, check a setting of the drawing. What is
// wrong in the command's settings, the tolerance table or what the CAD
// writes goes to the CAD administrator; the drafter is never sent to change
// a specified tolerance class to get round a broken file.
constexpr Sentence kCorrectTheSettings = {
    "このコマンドの設定の修正を、CAD 管理者に依頼してください。",
    "Ask your CAD administrator to correct the settings of this command."};
constexpr Sentence kPickAgain = {
    "4 点を指示し直して、もう一度実行してください。{ifUnresolved}",
    "Pick the four points again and run the command again. {ifUnresolved}"};
constexpr Sentence kCadWroteTheWorkFile = {
    "CAD が書き出した作業ファイルは、diadim の読める形式になっていません。CAD "
    "管理者に連絡し、下の詳細を伝えてください。",
    "The work file that the CAD program wrote is not in the form diadim reads. Tell your CAD "
    "administrator, with the details below."};
constexpr Sentence kCadWroteThePoint = {
    "作業ファイルは CAD が書き出すもので、点を指示し直しても直りません。CAD "
    "管理者に連絡し、下の詳細を伝えてください。",
    "The CAD program writes the work file, so picking the points again does not help. Tell your "
    "CAD administrator, with the details below."};
constexpr Sentence kCorrectTheTable = {
    "公差表に誤りがあります。公差クラスを変えてエラーを避けたりせず、公差表の修正を CAD "
    "管理者に依頼してください。",
    "The tolerance table has an error. Do not change the tolerance class to get round it; ask "
    "your CAD administrator to correct the table."};
constexpr Sentence kCheckTheTextKinds = {
    "パラメータ\u00a02{name:2}と 16{name:16}が CAD "
    "に定義されている文字種を指しているか、CAD 管理者に確認を依頼してください。",
    "Ask your CAD administrator to check that parameters 2 {name:2} and 16 {name:16} name text "
    "kinds that the CAD program has."};
constexpr Sentence kCheckTheScales = {
    "図面の尺度の設定を確かめて、もう一度実行してください。{ifUnresolved}",
    "Check the scales of the drawing and run the command again. {ifUnresolved}"};
constexpr Sentence kCheckTheTableName = {
    "公差表ファイルの置き場所と{parameter:15}の確認を、CAD 管理者に依頼してください。",
    "Ask your CAD administrator to check the table file's folder and {parameter:15}."};
constexpr Sentence kCheckTheWorkFileName = {
    "作業フォルダの設定と{parameter:0}の確認を、CAD 管理者に依頼してください。",
    "Ask your CAD administrator to check the working folder setting and {parameter:0}."};
constexpr Sentence kRunAgain = {"もう一度実行してください。{ifUnresolved}",
                                "Run the command again. {ifUnresolved}"};
constexpr Sentence kCloseOtherPrograms = {
    "ほかのプログラムを閉じてから、もう一度実行してください。{ifUnresolved}",
    "Close other programs and run the command again. {ifUnresolved}"};
// The deviations of /D and /U normally stand in the command's settings,
// which only the CAD administrator can change.
constexpr Sentence kCheckTheSwitches = {
    "許容差の指定（/D・/U）を確かめて、もう一度実行してください。許容差がコマンドの設定に書かれて"
    "いる場合は、CAD 管理者に修正を依頼してください。",
    "Check the deviations given (/D and /U) and run the command again. If they stand in the "
    "settings of this command, ask your CAD administrator to correct them."};
constexpr Sentence kGiveTheDetails = {"CAD 管理者に連絡し、下の詳細を伝えてください。",
                                      "Tell your CAD administrator, with the details below."};

constexpr FailureWording kFailureWordings[] = {
    // The command line. A number written with full-width digits looks like a
    // number to a Japanese reader: the box says what is wrong with it.
    {Failure::kParameterMissing,
     FactCase::kAny,
     {"このコマンドの設定に、{parameter}がありません（{passed}）。",
      "The settings of this command lack {parameter}: {passed}."},
     kCorrectTheSettings},
    {Failure::kParameterNotNumber,
     FactCase::kFoundEmpty,
     {"{parameter}が空です。数値が必要です。", "{parameter} is empty; it must be a number."},
     kCorrectTheSettings},
    {Failure::kParameterNotNumber,
     FactCase::kFoundFullWidth,
     {"{parameter}の値「{found}」に全角文字が含まれています。数値は半角で書く必要があります。",
      "{parameter}, \"{found}\", holds full-width characters; a number must be written in "
      "half-width characters."},
     kCorrectTheSettings},
    {Failure::kParameterNotNumber,
     FactCase::kAny,
     {"{parameter}の値「{found}」は数値ではありません。",
      "{parameter}, \"{found}\", is not a number."},
     kCorrectTheSettings},
    {Failure::kSwitchTextTooShort,
     FactCase::kFoundEmpty,
     {"{parameter}が空です。先頭の 2 文字（通常は {switch}）に続けて、許容差の値を書きます（例："
      "{switchExample}）。",
      "{parameter}, \"{found}\", is too short: the deviation must follow two characters such as "
      "{switch}, as in {switchExample}."},
     kCheckTheSwitches},
    {Failure::kSwitchTextTooShort,
     FactCase::kAny,
     {"{parameter}の値「{found}」が短すぎます。先頭の 2 文字（通常は {switch}）に続けて、"
      "許容差の値を書きます（例：{switchExample}）。",
      "{parameter}, \"{found}\", is too short: the deviation must follow two characters such as "
      "{switch}, as in {switchExample}."},
     kCheckTheSwitches},
    {Failure::kDecimalsNegative,
     FactCase::kAny,
     {"{parameter}の値「{found}」が負の数です。0 以上の値が必要です。",
      "{parameter}, \"{found}\", is negative; it must be 0 or more."},
     kCorrectTheSettings},
    {Failure::kCheckTableNameMissing,
     FactCase::kAny,
     {"--check-table の後に、検査する公差表ファイルの名前がありません。",
      "--check-table needs the name of the tolerance table file to check."},
     {"「diadim --check-table ファイル名」の形式で実行してください。",
      "Run it as \"diadim --check-table FILE\"."}},
    // A character that the code page cannot hold, from a host that passes
    // Unicode. A parameter is in the command's settings, which the CAD
    // administrator keeps; the name after --check-table is typed by hand.
    {Failure::kParameterOutsideCodePage,
     FactCase::kNoParameter,
     {"--check-table の後のファイル名に、システムの文字コードで表せない文字{character}があります。",
      "The name after --check-table holds the character {character}, which the system's code "
      "page cannot hold."},
     {"この文字を使わずに指定し直して、もう一度実行してください。",
      "Give it without this character and run the command again."}},
    {Failure::kParameterOutsideCodePage,
     FactCase::kAny,
     {"{parameter}に、システムの文字コードで表せない文字{character}があります。",
      "{parameter} holds the character {character}, which the system's code page cannot hold."},
     {"この文字を使わないよう、コマンドの設定の修正を CAD 管理者に依頼してください。",
      "Ask your CAD administrator to remove this character from the settings of this command."}},

    // The work file's items, as the CAD wrote them.
    {Failure::kWorkFileTooManyItems,
     FactCase::kAny,
     {"作業ファイルの項目数が {limit} を超えています。diadim が読めるのは {limit} 項目までです。",
      "The work file holds more than {limit} items; diadim reads no more."},
     kCadWroteTheWorkFile},
    {Failure::kItemNoValue,
     FactCase::kScale,
     {"{item}に、{place} の尺度がありません。", "{item}, has no scale for {place}."},
     kCheckTheScales},
    // A text kind without a value is one that the CAD does not have: the
    // parameters name the wrong one. A value that is there but is no number
    // is the CAD's writing, whichever text kind or layer group it is for.
    {Failure::kItemNoValue,
     FactCase::kAny,
     {"{item}に、{place} の{valueName}がありません。", "{item}, has no {valueName} for {place}."},
     kCheckTheTextKinds},
    {Failure::kItemValueNotNumber,
     FactCase::kAny,
     {"{item}で、{place} の{valueName}「{found}」が数値ではありません。",
      "In {item}, the {valueName} for {place}, \"{found}\", is not a number."},
     kCadWroteTheWorkFile},
    {Failure::kLayerNotDigit,
     FactCase::kAny,
     {"{item}が数字で終わっていません。", "{item}, does not end with a digit."},
     kCadWroteTheWorkFile},
    // A record that is missing altogether may be a point not picked; a
    // point record in the wrong form is the CAD's doing.
    {Failure::kPointRecordMissing,
     FactCase::kAny,
     {"作業ファイルに、{point}がありません。", "The work file has no record of {point}."},
     kPickAgain},
    {Failure::kPointNoThreeSpaces,
     FactCase::kAny,
     {"{item}に、座標の前の半角スペース 3 つがありません。",
      "{item}, lacks the three spaces before its coordinates."},
     kCadWroteThePoint},
    {Failure::kPointNoY,
     FactCase::kAny,
     {"{item}に、y 座標がありません。", "{item}, has no y coordinate."},
     kCadWroteThePoint},
    {Failure::kPointXNotNumber,
     FactCase::kAny,
     {"{item}で、x 座標「{found}」が数値ではありません。",
      "In {item}, the x coordinate, \"{found}\", is not a number."},
     kCadWroteThePoint},
    {Failure::kPointYNotNumber,
     FactCase::kAny,
     {"{item}で、y 座標「{found}」が数値ではありません。",
      "In {item}, the y coordinate, \"{found}\", is not a number."},
     kCadWroteThePoint},

    // The tolerance table, which the CAD administrator keeps.
    {Failure::kTableTooManyItems,
     FactCase::kAny,
     {"公差表の項目数が {limit} を超えています。diadim が読めるのは、見出しの行を含めて {limit} "
      "項目までです。",
      "The tolerance table holds more than {limit} items, its heading included; a run reads no "
      "more."},
     {"公差表の行を減らすか、公差表をいくつかに分けるよう、CAD 管理者に依頼してください。",
      "Ask your CAD administrator to shorten the tolerance table or split it into several."}},
    {Failure::kTableRowNoSizeLimit,
     FactCase::kAny,
     {"{row}（{class} の行）に、図示サイズの区分の上限がありません。",
      "{row} has no upper end of the size range."},
     kCorrectTheTable},
    {Failure::kTableSizeLimitNotNumber,
     FactCase::kFoundFullWidth,
     {"{row}（{class} の行）で、図示サイズの区分の上限「{found}」に全角文字が含まれています。"
      "数値は半角で書く必要があります。",
      "In {row}, the upper end of the size range, \"{found}\", holds full-width characters; a "
      "number must be written in half-width characters."},
     kCorrectTheTable},
    {Failure::kTableSizeLimitNotNumber,
     FactCase::kAny,
     {"{row}（{class} の行）で、図示サイズの区分の上限「{found}」が数値ではありません。",
      "In {row}, the upper end of the size range, \"{found}\", is not a number."},
     kCorrectTheTable},
    {Failure::kTableRowNoLowerDeviation,
     FactCase::kAny,
     {"{row}（図示サイズ {diameter} に当てはまる {class} の行）に、下の許容差がありません。",
      "{row} is the row of {class} for the size {diameter}, but it has no lower deviation."},
     kCorrectTheTable},
    // A note row is no error of the table: in the shipped tables the
    // standard gives no deviations there. But any row whose deviation
    // begins with a word is one, an administrator's own too, so the box
    // says only what the row is; the report line under it shows the note.
    {Failure::kTableRowNote,
     FactCase::kAny,
     {"{row}（図示サイズ {diameter} に当てはまる {class} "
      "の行）には、許容差の代わりに注記が書かれています。",
      "{row}, the row of {class} for the size {diameter}, is a note row without deviations."},
     {"指示点\u00a0P1・P2 を確かめ、正しければ公差クラスを設計者に確認してください。",
      "Check the two points picked for the diameter (P1 and P2); if they are right, ask the "
      "designer about the tolerance class."}},

    // The drawing and the records written back.
    {Failure::kNumberNotFinite,
     FactCase::kAny,
     {"座標、尺度またはコマンドの設定の値が大きすぎて、寸法を計算できません。",
      "The coordinates, the scale or a value of the command's settings are too large to compute "
      "the dimension."},
     {"点を指示し直すか、図面の尺度を確かめてください。{ifUnresolved}",
      "Pick the points again or check the scale of the drawing. {ifUnresolved}"}},
    {Failure::kRecordHoldsLineEnd,
     FactCase::kAny,
     {"作業ファイルに書き戻す {record}\u00a0行目のレコード「{recordText}」に改行が含まれています。"
      "この改行は、コマンドの設定か公差表に書かれた文字に含まれています。",
      "Output record {record}, \"{recordText}\", would hold a line break: a text of the "
      "command's settings or of the tolerance table holds one."},
     {"このコマンドの設定と公差表の確認を、CAD 管理者に依頼してください。",
      "Ask your CAD administrator to check the settings of this command and the tolerance "
      "table."}},

    // The files. The advice here holds where the cause has none of its
    // own (AdviceFor).
    {Failure::kFileCannotOpen,
     FactCase::kToleranceTable,
     {"{file}を開けません。{reason}{code}", "Cannot open {file}: {reason}{code}"},
     kCheckTheTableName},
    {Failure::kFileCannotOpen,
     FactCase::kAny,
     {"{file}を開けません。{reason}{code}", "Cannot open {file}: {reason}{code}"},
     kCheckTheWorkFileName},
    {Failure::kFileNotPlain,
     FactCase::kToleranceTable,
     {"{file}を開けません。{reason}", "Cannot open {file}: {reason}"},
     kCheckTheTableName},
    {Failure::kFileNotPlain,
     FactCase::kAny,
     {"{file}を開けません。{reason}", "Cannot open {file}: {reason}"},
     kCheckTheWorkFileName},
    {Failure::kFileCannotRead,
     FactCase::kAny,
     {"{file}を読み込めません。{reason}{code}", "Cannot read {file}: {reason}{code}"},
     kRunAgain},
    {Failure::kFileCannotWrite,
     FactCase::kNewFile,
     {"作業ファイルを{file}に置き換えられません。{reason}",
      "Cannot put {file} in its place: {reason}"},
     {"しばらく待ってから、もう一度実行してください。{ifUnresolved}",
      "Wait a moment and run the command again. {ifUnresolved}"}},
    {Failure::kFileCannotWrite,
     FactCase::kAny,
     {"{file}に書き込めません。{reason}{code}", "Cannot write {file}: {reason}{code}"},
     kRunAgain},
    {Failure::kFileCannotCreateBeside,
     FactCase::kAny,
     {"{file}のフォルダに、一時ファイルを作成できません。{reason}{code}",
      "Cannot create a new file in the folder of {file}: {reason}{code}"},
     {"そのフォルダに書き込めるか、CAD 管理者に確認を依頼してください。",
      "Ask your CAD administrator to check that the folder may be written."}},
    {Failure::kNoCurrentDirectory,
     FactCase::kAny,
     {"作業フォルダを特定できません。{reason}{code}",
      "The working folder cannot be found: {reason}{code}"},
     kGiveTheDetails},
    {Failure::kFileOutOfMemory,
     FactCase::kAny,
     {"{file}を読み込むためのメモリが足りません。", "There is not enough memory to read {file}."},
     kCloseOtherPrograms},
    {Failure::kWorkFileOutOfMemory,
     FactCase::kAny,
     {"{file}を読み込むためのメモリが足りません。", "There is not enough memory to read {file}."},
     kCloseOtherPrograms},
};

// What to do about a file error, by its cause, where the cause says more
// than the failure: a file in use is waited for, a full disk is cleared.
struct CauseAdvice {
  SystemCause cause;
  FactCase when;
  Sentence todo;
};

constexpr Sentence kWaitForTheHolder = {
    "ほかのプログラムで{file}を開いている場合は閉じて、しばらく待ってから、もう一度実行して"
    "ください。{ifUnresolved}",
    "If {file} is open in another program, close it; then wait a moment and run the command "
    "again. {ifUnresolved}"};
constexpr Sentence kFreeTheDisk = {
    "ディスクの空き容量を増やしてから、もう一度実行してください。{ifUnresolved}",
    "Free some space on the disk and run the command again. {ifUnresolved}"};

constexpr CauseAdvice kCauseAdvice[] = {
    {SystemCause::kNotFound, FactCase::kToleranceTable, kCheckTheTableName},
    {SystemCause::kNotFound, FactCase::kAny, kCheckTheWorkFileName},
    // A table is often open in a spreadsheet, which holds it; a shared table
    // may be open on another computer, which only someone else can close.
    {SystemCause::kInUse,
     FactCase::kToleranceTable,
     {"表計算ソフトなどで公差表ファイルを開いている場合は閉じて、しばらく待ってから、"
      "もう一度実行してください。{ifUnresolved}",
      "If the tolerance table file is open in a spreadsheet or another program, close it; then "
      "wait a moment and run the command again. {ifUnresolved}"}},
    // The new file is held by a scanner or an indexer that looks at every
    // file just written, which no drafter can close.
    {SystemCause::kInUse,
     FactCase::kNewFile,
     {"ウイルス対策ソフトなどが{file}を調べている可能性があります。しばらく待ってから、もう一度"
      "実行してください。{ifUnresolved}",
      "A program such as a virus scanner may be examining {file}. Wait a moment and run the "
      "command again. {ifUnresolved}"}},
    {SystemCause::kInUse, FactCase::kAny, kWaitForTheHolder},
    {SystemCause::kBeingDeleted, FactCase::kAny, kWaitForTheHolder},
    // A work file that comes out read-only is a setting. The sentence
    // above names the file and says that it is read-only.
    {SystemCause::kReadOnly,
     FactCase::kAny,
     {"読み取り専用になっている原因の確認を、CAD 管理者に依頼してください。",
      "Ask your CAD administrator to find out why the file is read-only."}},
    {SystemCause::kWriteProtected,
     FactCase::kAny,
     {"書き込みのできるドライブかどうか、CAD 管理者に確認を依頼してください。",
      "Ask your CAD administrator to check that the drive may be written."}},
    {SystemCause::kNoAccess,
     FactCase::kAny,
     {"{file}とそのフォルダのアクセス権の確認を、CAD 管理者に依頼してください。",
      "Ask your CAD administrator to check your access rights to {file} and its folder."}},
    {SystemCause::kDiskFull, FactCase::kAny, kFreeTheDisk},
    {SystemCause::kQuotaExceeded, FactCase::kAny, kFreeTheDisk},
    {SystemCause::kNameTooLong,
     FactCase::kAny,
     {"{file}を、パスの短いフォルダに置くよう、CAD 管理者に依頼してください。",
      "Ask your CAD administrator to keep {file} in a folder with a shorter path."}},
    {SystemCause::kOutOfMemory, FactCase::kAny, kCloseOtherPrograms},
    {SystemCause::kTooManyOpenFiles, FactCase::kAny, kCloseOtherPrograms},
    {SystemCause::kNetworkUnreachable,
     FactCase::kAny,
     {"ネットワークにつながっているか確かめてから、もう一度実行してください。{ifUnresolved}",
      "Check that the network is connected and run the command again. {ifUnresolved}"}},
};

// Full-width forms of ASCII (digits, signs, the point, letters) and the
// full-width space.
bool HoldsFullWidthForm(std::string_view utf8) {
  for (const char32_t c : Utf8CodePoints(utf8)) {
    if ((c >= 0xFF01 && c <= 0xFF5E) || c == 0x3000) return true;
  }
  return false;
}

bool Fits(FactCase when, const ErrorFacts& facts, std::string_view foundUtf8) {
  switch (when) {
    case FactCase::kAny:
      return true;
    case FactCase::kFoundEmpty:
      return facts.found && facts.found->empty();
    case FactCase::kFoundFullWidth:
      return facts.found && HoldsFullWidthForm(foundUtf8);
    case FactCase::kScale:
      return facts.recordTag == "hs";
    case FactCase::kToleranceTable:
      return facts.fileRole == FileRole::kToleranceTable;
    case FactCase::kNewFile:
      return facts.fileRole == FileRole::kNewFile;
    case FactCase::kNoParameter:
      return !facts.parameter;
  }
  return false;
}

}  // namespace

const Sentence kOutcome = {
    "エラーのため、寸法を記入できませんでした。図面は変更されていません。",
    "The dimension could not be drawn because of an error. The drawing is unchanged."};
const Sentence kDetailsHeading = {"詳細：", "Details:"};

std::span<const FailureWording> FailureWordings() { return kFailureWordings; }

const FailureWording& WordingOf(Failure failure, const ErrorFacts& facts,
                                std::string_view foundUtf8) {
  for (const FailureWording& wording : kFailureWordings) {
    if (wording.failure == failure && Fits(wording.when, facts, foundUtf8)) return wording;
  }
  // Every failure has an entry for kAny (a test goes through them all).
  return kFailureWordings[std::size(kFailureWordings) - 1];
}

const Sentence* AdviceFor(SystemCause cause, const ErrorFacts& facts) {
  for (const CauseAdvice& advice : kCauseAdvice) {
    if (advice.cause == cause && Fits(advice.when, facts, {})) return &advice.todo;
  }
  return nullptr;
}

Sentence ReasonOf(SystemCause cause) {
  switch (cause) {
    case SystemCause::kOther:
      return {"", "the system reported an error."};
    case SystemCause::kNotFound:
      return {"指定されたファイルが見つかりません。", "No such file or directory."};
    case SystemCause::kNoAccess:
      return {"アクセスが拒否されました。", "Permission denied."};
    case SystemCause::kReadOnly:
      return {"ファイルが読み取り専用になっています。", "the file is read-only."};
    case SystemCause::kWriteProtected:
      return {"ディスクが書き込み禁止になっています。", "the disk is write-protected."};
    case SystemCause::kInUse:
      return {"ほかのプログラムがファイルを使用中です。", "in use by another program."};
    case SystemCause::kBeingDeleted:
      return {"ほかのプログラムがファイルを削除しようとしています。",
              "being deleted by another program."};
    case SystemCause::kDiskFull:
      return {"ディスクの空き容量が足りません。", "No space left on device."};
    case SystemCause::kQuotaExceeded:
      return {"ディスクの割り当て容量を超えています。", "Disk quota exceeded."};
    case SystemCause::kNameTooLong:
      return {"ファイル名またはパスが長すぎます。", "File name too long."};
    case SystemCause::kInvalidName:
      return {"ファイル名が正しくありません。", "not a valid file name."};
    case SystemCause::kNameTaken:
      return {"同じ名前のファイルがすでにあります。", "the name is taken."};
    case SystemCause::kTooLarge:
      return {"ファイルが大きすぎます。", "File too large."};
    case SystemCause::kOutOfMemory:
      return {"メモリが足りません。", "Cannot allocate memory."};
    case SystemCause::kTooManyOpenFiles:
      return {"開いているファイルが多すぎます。", "Too many open files."};
    case SystemCause::kDiskFault:
      return {"ディスクの読み書きでエラーが起きました。", "Input/output error."};
    case SystemCause::kDriveNotReady:
      return {"ドライブの準備ができていません。",
              "the drive is not ready (no disk, or another one)."};
    case SystemCause::kNetworkUnreachable:
      return {"ネットワークドライブに接続できません。", "the network drive cannot be reached."};
    case SystemCause::kNetworkSignIn:
      return {"ネットワークドライブにサインインできませんでした。",
              "the network drive did not accept the sign-in."};
    case SystemCause::kVirusScanner:
      return {"ウイルス対策ソフトによってブロックされました。", "blocked by the virus scanner."};
    case SystemCause::kNotAvailable:
      return {"ファイルがオフラインのため、使用できません。",
              "the file is not available on this computer."};
    case SystemCause::kEncrypted:
      return {"ファイルが暗号化されています。", "the file is encrypted."};
    case SystemCause::kLinkLoop:
      return {"シンボリックリンクの参照が多すぎます。", "Too many levels of symbolic links."};
    case SystemCause::kNotSupported:
      return {"このドライブではできない操作です。", "not supported by the drive."};
    case SystemCause::kFolder:
      return {"ファイルではなくフォルダです。", "a folder, not a file."};
    case SystemCause::kDevice:
      return {"ディスク上のファイルではなく、デバイスです。", "a device, not a file on a disk."};
    case SystemCause::kPipe:
      return {"ディスク上のファイルではなく、パイプです。", "a pipe, not a file on a disk."};
    case SystemCause::kNotAFile:
      return {"ディスク上のファイルではありません。", "not a file on a disk."};
    case SystemCause::kUnencodableName:
      return {"フォルダ名に、システムの文字コードで表せない文字が含まれています。",
              "its name has characters that the system's code page cannot hold."};
  }
  return {"", ""};
}

}  // namespace diadim
