#include <internal/kernel/hostpath.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;

TEST(HostPath, MapsSeparatorsAndDrives) {
  ::unsetenv("KY_DRIVE_MAP");
  struct Case { const char* in; const char* out; } cases[] = {
      {"C:\\dir\\File.ini", "/dir/File.ini"},
      {"c:/dir/x", "/dir/x"},
      {"C:", "."},  // the current directory of the current drive
      {"D:", "/"},
      {"\\\\?\\C:\\dir\\x", "/dir/x"},
      {"\\\\.\\c:\\dir\\x", "/dir/x"},
      {"\\\\?\\UNC\\srv\\share\\x", "//srv/share/x"},
      {"\\\\?\\unc/srv/share", "//srv/share"},
      {"\\\\.\\pipe\\name", "//./pipe/name"},  // not a drive: left as it is
      {"C:name.txt", "name.txt"},
      {"D:name.txt", "/name.txt"},
      {"dir\\sub/x", "dir/sub/x"},
      {"\\abs", "/abs"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(win32::toHostPath(c.in), c.out) << c.in;
}

TEST(HostPath, DriveMapFromEnvironment) {
  ::setenv("KY_DRIVE_MAP", "d=/srv/data/;E=/mnt/e", 1);
  EXPECT_EQ(win32::toHostPath("D:\\x"), "/srv/data/x");
  EXPECT_EQ(win32::toHostPath("e:y"), "/mnt/e/y");
  EXPECT_EQ(win32::toHostPath("C:\\z"), "/z");
  EXPECT_EQ(win32::toHostPath("\\\\?\\d:\\x"), "/srv/data/x");
  ::unsetenv("KY_DRIVE_MAP");
}

TEST(HostPath, ResolvesExistingNameIgnoringCase) {
  fs::path dir = fs::temp_directory_path() / ("hostpath_" + std::to_string(::getpid()));
  fs::create_directories(dir / "SubDir");
  std::ofstream(dir / "SubDir" / "MyFile.INI") << "x";
  const std::string base = dir.string();
  EXPECT_EQ(win32::resolveHostPath(base + "\\subdir\\myfile.ini"), base + "/SubDir/MyFile.INI");
  EXPECT_EQ(win32::resolveHostPath(base + "/SubDir/MyFile.INI"), base + "/SubDir/MyFile.INI");
  // A missing name keeps the caller's spelling so that a create makes it as asked.
  EXPECT_EQ(win32::resolveHostPath(base + "\\subdir\\New.ini"), base + "/SubDir/New.ini");
  // Only the name in another case, in a directory spelled as it is; the
  // directory through "..".
  EXPECT_EQ(win32::resolveHostPath(base + "/SubDir/myfile.ini"), base + "/SubDir/MyFile.INI");
  EXPECT_EQ(win32::resolveHostPath(base + "/SubDir/New.ini"), base + "/SubDir/New.ini");
  EXPECT_EQ(win32::resolveHostPath(base + "/SubDir/../SubDir/MYFILE.ini"), base + "/SubDir/../SubDir/MyFile.INI");
  EXPECT_EQ(win32::resolveHostPath(base + "/subdir/../SubDir/MYFILE.ini"), base + "/SubDir/../SubDir/MyFile.INI");
  EXPECT_TRUE(win32::equalsIgnoringCase("\xC4rger", "\xE4RGER"));
  fs::remove_all(dir);
}

// The look-up keeps a directory's listing while the directory is unchanged:
// names made, renamed or removed afterwards are seen at once, also when the
// listing was read long after the directory's last change.
TEST(HostPath, CaseVariantsFollowChangesOfTheDirectory) {
  fs::path dir = fs::temp_directory_path() / ("hostpath_changes_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string base = dir.string();
  // The directory's time an hour back: its listing is kept from now on.
  auto age = [&] {
    const timespec times[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, base.c_str(), times, 0), 0);
  };
  std::ofstream(dir / "First.INI") << "x";
  age();
  const std::string first = base + "/First.INI";
  EXPECT_EQ(win32::resolveHostPath(base + "/first.ini"), first);
  EXPECT_EQ(win32::resolveHostPath(base + "/FIRST.ini"), first) << "from the kept listing";
  EXPECT_EQ(win32::resolveHostPath(base + "/second.ini"), base + "/second.ini");

  struct Step {
    const char* what;
    std::function<void()> change;
    const char* asked;
    const char* found;  // as resolved, relative to the directory
  } steps[] = {
      {"made", [&] { std::ofstream(dir / "Second.INI") << "y"; }, "second.ini", "Second.INI"},
      {"renamed", [&] { fs::rename(dir / "First.INI", dir / "Third.Ini"); }, "THIRD.INI", "Third.Ini"},
      {"removed", [&] { fs::remove(dir / "Second.INI"); }, "second.ini", "second.ini"},
  };
  for (const Step& s : steps) {
    s.change();
    EXPECT_EQ(win32::resolveHostPath(base + "/" + s.asked), base + "/" + s.found) << s.what;
    age();
    EXPECT_EQ(win32::resolveHostPath(base + "/" + s.asked), base + "/" + s.found) << s.what << ", aged";
  }
  EXPECT_EQ(win32::resolveHostPath(base + "/first.ini"), base + "/first.ini") << "renamed away";
  fs::remove_all(dir);
}

// A look-up's answer is kept for the next runs with the directory's change
// time: a later process answers from it without reading the directory, and
// a directory changed since is read afresh. Each run is a child process
// with the cache directory given.
TEST(HostPath, AnswersAreKeptForTheNextRunsWhileTheDirectoryIsUnchanged) {
  fs::path root = fs::temp_directory_path() / ("hostpath_kept_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "dir");
  fs::create_directories(root / "cache");
  const std::string dir = (root / "dir").string();
  std::ofstream(root / "dir" / "Found.INI") << "x";
  // A run in a child: 0 when the name resolves to `expected`.
  auto run = [&](const std::string& asked, const std::string& expected) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
      ::_exit(win32::resolveHostPath(dir + "/" + asked) == dir + "/" + expected ? 0 : 1);
    }
    int status = -1;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  ::usleep(60'000);  // past the window in which a change may not yet show in the times
  EXPECT_EQ(run("found.ini", "Found.INI"), 0);
  EXPECT_EQ(run("Missing.ini", "Missing.ini"), 0);
  std::string kept;
  std::getline(std::ifstream(root / "cache" / "ky" / "dirnames"), kept, '\0');
  EXPECT_NE(kept.find("\tfound.ini\tFound.INI\n"), std::string::npos) << kept;
  EXPECT_NE(kept.find("\tMissing.ini\t\n"), std::string::npos) << kept;

  // A name made, or a kept one renamed, is seen at once.
  struct Step {
    const char* what;
    std::function<void()> change;
    const char* asked;
    const char* found;
  } steps[] = {
      {"made", [&] { std::ofstream(root / "dir" / "MISSING.Ini") << "y"; }, "Missing.ini", "MISSING.Ini"},
      {"renamed", [&] { fs::rename(root / "dir" / "Found.INI", root / "dir" / "FOUND.ini"); }, "found.ini", "FOUND.ini"},
      {"removed", [&] { fs::remove(root / "dir" / "MISSING.Ini"); }, "Missing.ini", "Missing.ini"},
  };
  for (const Step& s : steps) {
    s.change();
    EXPECT_EQ(run(s.asked, s.found), 0) << s.what;
    ::usleep(60'000);
    EXPECT_EQ(run(s.asked, s.found), 0) << s.what << ", later";
    EXPECT_EQ(run(s.asked, s.found), 0) << s.what << ", kept";
  }

  // Damaged lines are passed over, and the answers still come from the directory.
  std::ofstream(root / "cache" / "ky" / "dirnames", std::ios::trunc)
      << "1 x y\tfound.ini\tNope\n2 1 2 3 4\tfound.ini\tNope\n1 1 2 3\tfound.ini\n\n\t\t\n1 1 2 3 4\tfound";
  EXPECT_EQ(run("found.ini", "FOUND.ini"), 0);
  // A later run answers from the kept line without reading the directory:
  // with two entries of the name in other cases, two lines answer one each
  // (a directory read would answer the same one twice). Not an entry that
  // is gone while the directory's time stayed (another file system's
  // clock), and never another name or a path, whatever a line says.
  std::ofstream(root / "dir" / "Found.ini") << "z";
  ::usleep(60'000);
  struct stat st {};
  ASSERT_EQ(::stat(dir.c_str(), &st), 0);
  const std::string key = "1 " + std::to_string(st.st_dev) + " " + std::to_string(st.st_ino) + " " +
                          std::to_string(st.st_ctim.tv_sec) + " " + std::to_string(st.st_ctim.tv_nsec);
  std::ofstream(root / "cache" / "ky" / "dirnames", std::ios::app)
      << key << "\tfoUND.ini\tFOUND.ini\n" << key << "\tfouND.ini\tFound.ini\n" << key << "\tfOuNd.ini\tFoUnD.INI\n"
      << key << "\tother.ini\tFOUND.ini\n" << key << "\tsetup.ini\t../dir/FOUND.ini\n";
  EXPECT_EQ(run("foUND.ini", "FOUND.ini"), 0) << "from the kept line";
  EXPECT_EQ(run("fouND.ini", "Found.ini"), 0) << "from the kept line";
  const bool gone = run("fOuNd.ini", "FOUND.ini") == 0 || run("fOuNd.ini", "Found.ini") == 0;
  EXPECT_TRUE(gone) << "a kept entry that is gone: the directory's";
  EXPECT_EQ(run("other.ini", "other.ini"), 0) << "a line naming another entry";
  EXPECT_EQ(run("setup.ini", "setup.ini"), 0) << "a line naming a path";
  fs::remove_all(root);
}
