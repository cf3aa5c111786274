#include "report/wording.h"

#include <iterator>

namespace diadim {
namespace {

// What to do, and who can do it: the sentences that several failures
// share.
constexpr Sentence kCorrectTheSettings = {
    "このコマンドの設定を CAD 管理者に直してもらってください。",
    "Ask your CAD administrator to correct the settings of this command."};
constexpr Sentence kPickAgain = {"点を指示し直して、もう一度実行してください。{ifUnresolved}",
                                 "Pick the points again and run the command again. {ifUnresolved}"};
constexpr Sentence kHostWorkFile = {
    "CAD が書き出した作業ファイルが、diadim の読める形になっていません。CAD "
    "管理者に連絡してください。",
    "The work file that the CAD program wrote is not in the form diadim reads. Tell your CAD "
    "administrator."};
constexpr Sentence kCorrectTheTable = {
    "別の公差クラスを選んでください。公差表の誤りは CAD 管理者に直してもらってください。",
    "Choose another tolerance class, and ask your CAD administrator to correct the tolerance "
    "table."};
constexpr Sentence kCheckTheTextKinds = {
    "パラメータ 2{name:2}と 16{name:16}が CAD にある文字種を指しているか、CAD "
    "管理者に確かめてもらってください。",
    "Ask your CAD administrator to check that parameters 2 {name:2} and 16 {name:16} name text "
    "kinds that the CAD program has."};
constexpr Sentence kCheckTheScales = {
    "図面の尺度の設定を確かめて、もう一度実行してください。{ifUnresolved}",
    "Check the scales of the drawing and run the command again. {ifUnresolved}"};
constexpr Sentence kCheckTheTableName = {
    "公差表ファイルの置き場所と{parameter:15}を、CAD 管理者に確かめてもらってください。",
    "Ask your CAD administrator to check the table file's folder and {parameter:15}."};
constexpr Sentence kCheckTheWorkFileName = {
    "{parameter:0}を CAD 管理者に確かめてもらってください。",
    "Ask your CAD administrator to check {parameter:0}."};
constexpr Sentence kCloseOtherPrograms = {
    "ほかのプログラムを閉じてから、もう一度実行してください。",
    "Close other programs and run the command again."};

constexpr FailureWording kFailureWordings[] = {
    // The command line.
    {Failure::kParameterMissing,
     FactCase::kAny,
     {"このコマンドの設定に、{parameter}がありません({passed})。",
      "The settings of this command lack {parameter}: {passed}."},
     kCorrectTheSettings},
    {Failure::kParameterNotNumber,
     FactCase::kFoundEmpty,
     {"{parameter}が空です。数値が必要です。", "{parameter} is empty; it must be a number."},
     kCorrectTheSettings},
    {Failure::kParameterNotNumber,
     FactCase::kAny,
     {"{parameter}の値「{found}」は数値ではありません。",
      "{parameter}, \"{found}\", is not a number."},
     kCorrectTheSettings},
    {Failure::kSwitchTextTooShort,
     FactCase::kFoundEmpty,
     {"{parameter}が空です。先頭の 2 文字(通常は {switch})に続けて許容差の値を書きます。",
      "{parameter}, \"{found}\", is too short: the deviation must follow two characters such as "
      "{switch}."},
     {"許容差の指定を確かめて、もう一度実行してください。{ifUnresolved}",
      "Check the deviations given and run the command again. {ifUnresolved}"}},
    {Failure::kSwitchTextTooShort,
     FactCase::kAny,
     {"{parameter}の値「{found}」が短すぎます。先頭の 2 文字(通常は {switch})に続けて"
      "許容差の値を書きます。",
      "{parameter}, \"{found}\", is too short: the deviation must follow two characters such as "
      "{switch}."},
     {"許容差の指定を確かめて、もう一度実行してください。{ifUnresolved}",
      "Check the deviations given and run the command again. {ifUnresolved}"}},
    {Failure::kDecimalsNegative,
     FactCase::kAny,
     {"{parameter}の値「{found}」が負の数です。0 以上でなければなりません。",
      "{parameter}, \"{found}\", is negative; it must be 0 or more."},
     kCorrectTheSettings},
    {Failure::kCheckTableNameMissing,
     FactCase::kAny,
     {"--check-table の後に、検査する公差表ファイルの名前がありません。",
      "--check-table needs the name of the tolerance table file to check."},
     {"「diadim --check-table ファイル名」の形で実行してください。",
      "Run it as \"diadim --check-table FILE\"."}},
    // A character that the code page cannot hold, from a host that passes
    // Unicode.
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
     {"この文字を使わずに指定し直して、もう一度実行してください。",
      "Give it without this character and run the command again."}},

    // The work file's items.
    {Failure::kWorkFileTooManyItems,
     FactCase::kAny,
     {"作業ファイルの項目数が {limit} を超えています。diadim が読めるのは {limit} 項目までです。",
      "The work file holds more than {limit} items; diadim reads no more."},
     kHostWorkFile},
    {Failure::kItemNoValue,
     FactCase::kScale,
     {"{item}に、{place} の尺度がありません。", "{item}, has no scale for {place}."},
     kCheckTheScales},
    {Failure::kItemNoValue,
     FactCase::kAny,
     {"{item}に、{place} の値がありません。", "{item}, has no value for {place}."},
     kCheckTheTextKinds},
    {Failure::kItemValueNotNumber,
     FactCase::kScale,
     {"{item}で、{place} の尺度「{found}」が数値ではありません。",
      "In {item}, the scale for {place}, \"{found}\", is not a number."},
     kCheckTheScales},
    {Failure::kItemValueNotNumber,
     FactCase::kAny,
     {"{item}で、{place} の値「{found}」が数値ではありません。",
      "In {item}, the value for {place}, \"{found}\", is not a number."},
     kCheckTheTextKinds},
    {Failure::kLayerNotDigit,
     FactCase::kAny,
     {"{item}が数字で終わっていません。", "{item}, does not end with a digit."},
     kHostWorkFile},
    {Failure::kPointNoThreeSpaces,
     FactCase::kAny,
     {"{item}に、座標の前の半角スペース 3 つがありません。",
      "{item}, lacks the three spaces before its coordinates."},
     kPickAgain},
    {Failure::kPointRecordMissing,
     FactCase::kAny,
     {"作業ファイルに、{point}のレコードがありません。", "The work file has no record of {point}."},
     kPickAgain},
    {Failure::kPointNoY,
     FactCase::kAny,
     {"{item}に、y 座標がありません。", "{item}, has no y coordinate."},
     kPickAgain},
    {Failure::kPointXNotNumber,
     FactCase::kAny,
     {"{item}で、x 座標「{found}」が数値ではありません。",
      "In {item}, the x coordinate, \"{found}\", is not a number."},
     kPickAgain},
    {Failure::kPointYNotNumber,
     FactCase::kAny,
     {"{item}で、y 座標「{found}」が数値ではありません。",
      "In {item}, the y coordinate, \"{found}\", is not a number."},
     kPickAgain},

    // The tolerance table.
    {Failure::kTableTooManyItems,
     FactCase::kAny,
     {"公差表の項目数が {limit} を超えています。diadim が読めるのは、見出しの行を含めて {limit} "
      "項目までです。",
      "The tolerance table holds more than {limit} items, its heading included; a run reads no "
      "more."},
     {"公差表の行を減らすか、いくつかの公差表に分けるよう、CAD 管理者に頼んでください。",
      "Ask your CAD administrator to shorten the tolerance table or split it into several."}},
    {Failure::kTableRowNoSizeLimit,
     FactCase::kAny,
     {"{row}({class} の行)に、図示サイズの区分の上限がありません。",
      "{row} has no upper end of the size range."},
     kCorrectTheTable},
    {Failure::kTableSizeLimitNotNumber,
     FactCase::kAny,
     {"{row}({class} の行)で、図示サイズの区分の上限「{found}」が数値ではありません。",
      "In {row}, the upper end of the size range, \"{found}\", is not a number."},
     kCorrectTheTable},
    {Failure::kTableRowNoLowerDeviation,
     FactCase::kAny,
     {"{row}(図示サイズ {diameter} に当てはまる {class} の行)に、下の許容差がありません。",
      "{row} is the row of {class} for the size {diameter}, but it has no lower deviation."},
     kCorrectTheTable},
    // The standards' names with no-break spaces: a line does not break
    // inside them.
    {Failure::kTableRowNote,
     FactCase::kAny,
     {"{row}は注記行です。図示サイズ {diameter} の {class} の許容差は "
      "ISO\u00a0286(JIS\u00a0B\u00a00401)に規定されていません。",
      "According to {row}, ISO\u00a0286 gives no deviations of {class} for the size {diameter}."},
     {"別の公差クラスを選んでください。", "Choose another tolerance class."}},

    // The drawing and the records written back.
    {Failure::kNumberNotFinite,
     FactCase::kAny,
     {"座標か尺度の値が大きすぎて、寸法を計算できません。",
      "The coordinates or the scale are too large to compute the dimension."},
     {"点を指示し直すか、図面の尺度を確かめてください。{ifUnresolved}",
      "Pick the points again or check the scale of the drawing. {ifUnresolved}"}},
    {Failure::kRecordHoldsLineEnd,
     FactCase::kAny,
     {"作業ファイルに書き戻すレコード {record}「{recordText}」に改行が入るため、書き戻せません。"
      "このコマンドの設定か公差表の文字に改行が含まれています。",
      "Output record {record}, \"{recordText}\", would hold a line break: a text of the "
      "command's settings or of the tolerance table holds one."},
     {"このコマンドの設定と公差表を CAD 管理者に確かめてもらってください。",
      "Ask your CAD administrator to check the settings of this command and the tolerance "
      "table."}},

    // The files.
    {Failure::kFileCannotOpen,
     FactCase::kToleranceTable,
     {"{file}を開けません。{reason}", "Cannot open {file}: {reason}"},
     kCheckTheTableName},
    {Failure::kFileCannotOpen,
     FactCase::kAny,
     {"{file}を開けません。{reason}", "Cannot open {file}: {reason}"},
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
     {"{file}を読み込めません。{reason}", "Cannot read {file}: {reason}"},
     {"もう一度実行してください。{ifUnresolved}", "Run the command again. {ifUnresolved}"}},
    {Failure::kFileCannotWrite,
     FactCase::kNewFile,
     {"{file}を、作業ファイルと置き換えられません。{reason}",
      "Cannot put {file} in its place: {reason}"},
     {"しばらく待ってから、もう一度実行してください。{ifUnresolved}",
      "Wait a moment and run the command again. {ifUnresolved}"}},
    {Failure::kFileCannotWrite,
     FactCase::kAny,
     {"{file}に書き込めません。{reason}", "Cannot write {file}: {reason}"},
     {"作業ファイルが読み取り専用になっていないか、ほかのプログラムで開かれていないかを確かめて、"
      "もう一度実行してください。{ifUnresolved}",
      "Check that the work file is not read-only or open in another program, then run the "
      "command again. {ifUnresolved}"}},
    {Failure::kFileCannotCreateBeside,
     FactCase::kAny,
     {"{file}と同じフォルダに、書き出し用の一時ファイルを作れません。{reason}",
      "Cannot create a new file in the folder of {file}: {reason}"},
     {"そのフォルダに書き込めるか、ディスクに空きがあるかを確かめて、もう一度実行してください。"
      "{ifUnresolved}",
      "Check that the folder may be written and that the disk has room, then run the command "
      "again. {ifUnresolved}"}},
    {Failure::kNoCurrentDirectory,
     FactCase::kAny,
     {"作業フォルダを特定できません。{reason}", "The working folder cannot be found: {reason}"},
     {"CAD 管理者に連絡してください。", "Tell your CAD administrator."}},
    {Failure::kFileOutOfMemory,
     FactCase::kAny,
     {"{file}を読むためのメモリが足りません。", "There is not enough memory to read {file}."},
     kCloseOtherPrograms},
    {Failure::kWorkFileOutOfMemory,
     FactCase::kAny,
     {"{file}を読むためのメモリが足りません。", "There is not enough memory to read {file}."},
     kCloseOtherPrograms},

    // A failure that only says its kind and its detail.
    {Failure::kUnspecified,
     FactCase::kAny,
     {"実行中にエラーが起きました。", "An error occurred while the command ran."},
     {"下の詳細を CAD 管理者に伝えてください。",
      "Give the details below to your CAD administrator."}},
};

bool Fits(FactCase when, const ErrorFacts& facts) {
  switch (when) {
    case FactCase::kAny:
      return true;
    case FactCase::kFoundEmpty:
      return facts.found && facts.found->empty();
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
const Sentence kDetailsHeading = {"詳細:", "Details:"};

std::span<const FailureWording> FailureWordings() { return kFailureWordings; }

const FailureWording& WordingOf(Failure failure, const ErrorFacts& facts) {
  for (const FailureWording& wording : kFailureWordings) {
    if (wording.failure == failure && Fits(wording.when, facts)) return wording;
  }
  // Every failure has an entry for kAny (a test goes through them all).
  return kFailureWordings[std::size(kFailureWordings) - 1];
}

Sentence ReasonOf(SystemCause cause) {
  switch (cause) {
    case SystemCause::kOther:
      return {"system error {code}。", "system error {code}."};
    case SystemCause::kNotFound:
      return {"指定されたファイルが見つかりません。", "No such file or directory."};
    case SystemCause::kNoAccess:
      return {"アクセスが拒否されました。", "Permission denied."};
    case SystemCause::kReadOnly:
      return {"ファイルが読み取り専用です。", "the file is read-only."};
    case SystemCause::kWriteProtected:
      return {"ディスクが書き込み禁止になっています。", "the disk is write-protected."};
    case SystemCause::kInUse:
      return {"ほかのプログラムがファイルを使用中です。", "in use by another program."};
    case SystemCause::kBeingDeleted:
      return {"ほかのプログラムがファイルを削除しようとしています。",
              "being deleted by another program."};
    case SystemCause::kDiskFull:
      return {"ディスクの空き領域が足りません。", "No space left on device."};
    case SystemCause::kQuotaExceeded:
      return {"ディスクの割り当て容量を超えています。", "Disk quota exceeded."};
    case SystemCause::kNameTooLong:
      return {"ファイル名が長すぎます。", "File name too long."};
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
      return {"このコンピュータではファイルを使えません。",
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
