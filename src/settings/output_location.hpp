#pragma once
// The output location of the data package: the path box "保存路径：" on the
// collect page and the two values the batch run takes from it. Window thread
// only; not kept from one start to the next.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/signal.hpp"

namespace jhc {

class Dialogs;

// What the path box shows until a location is chosen.
inline constexpr const char* kOutputPathHint = "点‘更改’可设置数据包保存位置，如不设置，默认保存在桌面！";

class OutputLocation {
 public:
  using Listener = std::function<void()>;

  // The path box text (GBK). Starts as kOutputPathHint.
  const std::string& pathBoxText() const { return m_pathBoxText; }
  void setPathBoxText(std::string text);
  // True while the box still shows its hint: the batch run then uses the
  // default location.
  bool showsHint() const { return m_pathBoxText == kOutputPathHint; }

  // OutputFolder: the path up to and including its last separator.
  const std::string& outputFolder() const { return m_outputFolder; }
  void setOutputFolder(std::string folder);
  // PackageName: the CSV file name without its extension.
  const std::string& packageName() const { return m_packageName; }
  void setPackageName(std::string name);

  // Any change of the three texts.
  [[nodiscard]] Subscription subscribe(Listener listener) { return m_changed.connect(std::move(listener)); }

 private:
  void notify();
  std::string m_pathBoxText = kOutputPathHint;
  std::string m_outputFolder;
  std::string m_packageName;
  Signal<> m_changed;
};

// The file dialog filter and extension of the package choice.
inline constexpr const char* kPackageFileFilter = "逗号分隔符文件(*.csv)|*.csv";
inline constexpr const char* kPackageFileExtension = "csv";
inline constexpr const char* kBadFileNameMessage = "请检查文件名是否正确！";

// The click handler of "更改": asks for a save path (need not exist) and sets
// the path box, OutputFolder and PackageName from it. A cancel changes
// nothing. A path whose file name has no name part before its last "." is
// refused with kBadFileNameMessage (title "提示") and empties the box.
enum class OutputChoice {
  Chosen,       // the box, OutputFolder and PackageName hold the new path
  Cancelled,    // nothing changed
  BadFileName,  // refused with kBadFileNameMessage; the box is empty
};
OutputChoice ChooseOutputLocation(OutputLocation& location, Dialogs& dialogs);

// Whether a file the run will write at its end can be written there, so a
// path that cannot is refused before the run rather than after it.
enum class OutputPathProblem {
  None,
  IsFolder,           // a folder holds the file's name
  NoFolder,           // the folder it goes into does not exist (or is no folder)
  FolderNotWritable,  // that folder cannot be written (permissions, a read-only file system)
};
OutputPathProblem CheckOutputFilePath(const std::filesystem::path& file);

}  // namespace jhc
