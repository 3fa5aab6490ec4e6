// What a save does with whatever already has the name it writes to: a file is replaced and keeps its
// mode and owner, a link leads to the file it names and stays a link, anything else is left alone
// with a reason.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <functional>
#include <iterator>
#include <string>

#include "iplug/ReplacingFile.h"

namespace fs = std::filesystem;
using iplug::ReplacingFile;

namespace
{

constexpr uid_t kNobody = 65534;
const std::string kNewText = "the new text";

/** A folder of its own for one case, removed with the object. */
class CaseFolder
{
public:
  CaseFolder()
  {
    std::string pattern = (fs::temp_directory_path() / "zq_replacing_XXXXXX").string();
    EXPECT_NE(mkdtemp(pattern.data()), nullptr);
    mPath = pattern;
  }
  ~CaseFolder() { fs::remove_all(mPath); }
  CaseFolder(const CaseFolder&) = delete;
  CaseFolder& operator=(const CaseFolder&) = delete;

  const fs::path& Path() const { return mPath; }

private:
  fs::path mPath;
};

std::string ReadText(const fs::path& path)
{
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool WriteFile(const fs::path& path, mode_t mode)
{
  std::ofstream(path, std::ios::binary) << "the old text";
  return chmod(path.c_str(), mode) == 0;
}

bool Link(const char* to, const fs::path& at)
{
  return symlink(to, at.c_str()) == 0;
}

bool MakeSocket(const fs::path& path)
{
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
  const bool bound = fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  if (fd >= 0)
    close(fd);
  return bound;
}

struct stat Lstat(const fs::path& path)
{
  struct stat info{};
  lstat(path.c_str(), &info);
  return info;
}

/** A temporary file left anywhere in the folder: its name starts with a dot. */
bool TemporaryLeft(const fs::path& dir)
{
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir))
    if (entry.path().filename().string().front() == '.')
      return true;
  return false;
}

} // namespace

TEST(ReplacingFile, WhatASaveDoesWithWhatIsAtThePath)
{
  // Root may write a read-only file; anyone else is refused, as writing it in place would be.
  const bool root = geteuid() == 0;
  const std::string longName(static_cast<size_t>(pathconf(fs::temp_directory_path().c_str(), _PC_NAME_MAX)), 'n');
  struct Target
  {
    const char* what;
    std::string name;
    std::function<bool(const fs::path& dir)> make; // false: this kind cannot be made here
    std::string lands;                             // the file that takes the new text, when the save goes through
    std::string says;                              // part of the reason, when it does not
  };
  const Target targets[] = {
    {"a link to a file", "t", [](const fs::path& d) { return WriteFile(d / "real", 0640) && Link("real", d / "t"); },
     "real", ""},
    {"a chain of relative links through another folder", "t",
     [](const fs::path& d) {
       fs::create_directory(d / "sub");
       return WriteFile(d / "sub" / "real", 0644) && Link("real", d / "sub" / "hop") && Link("sub/hop", d / "t");
     },
     "sub/real", ""},
    {"a link to a file not made yet", "t", [](const fs::path& d) { return Link("later", d / "t"); }, "later", ""},
    {"a file of mode 600", "t", [](const fs::path& d) { return WriteFile(d / "t", 0600); }, "t", ""},
    {"a file with set-id bits, which the new text never gets", "t", [](const fs::path& d) { return WriteFile(d / "t", 06755); },
     "t", ""},
    {"a file of another owner, for root", "t",
     [](const fs::path& d) { return WriteFile(d / "t", 0664) && chown((d / "t").c_str(), kNobody, kNobody) == 0; },
     "t", ""},
    {"a read-only file", "t", [](const fs::path& d) { return WriteFile(d / "t", 0444); }, root ? "t" : "",
     root ? "" : std::strerror(EACCES)},
    {"a name as long as the folder allows", longName, [&](const fs::path& d) { return WriteFile(d / longName, 0644); },
     longName, ""},
    {"a named pipe", "t", [](const fs::path& d) { return mkfifo((d / "t").c_str(), 0644) == 0; }, "", "named pipe"},
    {"a link to a named pipe", "t",
     [](const fs::path& d) { return mkfifo((d / "p").c_str(), 0644) == 0 && Link("p", d / "t"); }, "",
     "named pipe"},
    {"a socket", "t", [](const fs::path& d) { return MakeSocket(d / "t"); }, "", "socket"},
    {"a device node of the test's own", "t",
     [](const fs::path& d) { return mknod((d / "t").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }, "", "device"},
    {"a loop of links", "t", [](const fs::path& d) { return Link("u", d / "t") && Link("t", d / "u"); }, "",
     std::strerror(ELOOP)},
  };
  for (const Target& t : targets)
  {
    SCOPED_TRACE(t.what);
    const CaseFolder folder;
    const fs::path path = folder.Path() / t.name;
    if (!t.make(folder.Path()))
    {
      std::cout << "not made here, so not tried: " << t.what << '\n';
      continue;
    }
    const struct stat named = Lstat(path);
    struct stat before{};
    const bool existed = stat(path.c_str(), &before) == 0;
    const std::string oldText = existed && S_ISREG(before.st_mode) ? ReadText(path) : "";

    std::string error;
    const bool saved = ReplacingFile::WriteWhole(path.string(), kNewText.data(), kNewText.size(), error);

    EXPECT_EQ(saved, t.says.empty()) << error;
    EXPECT_EQ(Lstat(path).st_mode & S_IFMT, named.st_mode & S_IFMT) << "what has the name stays what it was";
    EXPECT_FALSE(TemporaryLeft(folder.Path()));
    if (t.says.empty())
    {
      const fs::path lands = folder.Path() / t.lands;
      EXPECT_TRUE(S_ISREG(Lstat(lands).st_mode));
      EXPECT_EQ(ReadText(lands), kNewText);
      EXPECT_EQ(ReadText(path), kNewText) << "every link leads where it did";
      const struct stat now = Lstat(lands);
      if (existed)
      {
        EXPECT_EQ(now.st_mode & 07777, before.st_mode & 0777);
        EXPECT_EQ(now.st_uid, before.st_uid);
        EXPECT_EQ(now.st_gid, before.st_gid);
      }
    }
    else
    {
      EXPECT_NE(error.find(path.string() + "': "), std::string::npos) << "the reason names the target: " << error;
      EXPECT_NE(error.find(t.says), std::string::npos) << error;
      EXPECT_EQ(Lstat(path).st_ino, named.st_ino);
      if (!oldText.empty())
      {
        EXPECT_EQ(ReadText(path), oldText);
      }
    }
  }
}

TEST(ReplacingFile, AFileItsUserMayNotWriteIsRefusedAndKept)
{
  // The table above meets this case as root, who may write it; here another user tries.
  if (geteuid() != 0)
    GTEST_SKIP() << "the table tried it as this user";
  const CaseFolder folder;
  const fs::path path = folder.Path() / "read-only";
  ASSERT_TRUE(WriteFile(path, 0444));
  ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(chmod(folder.Path().c_str(), 0777), 0); // so the folder is no reason to refuse

  EXPECT_EXIT(
    {
      if (setgid(kNobody) != 0 || setuid(kNobody) != 0)
        std::_Exit(2);
      std::string error;
      const bool saved = ReplacingFile::WriteWhole(path.string(), kNewText.data(), kNewText.size(), error);
      std::fprintf(stderr, "%s\n", error.c_str());
      std::_Exit(saved ? 0 : 1);
    },
    ::testing::ExitedWithCode(1), std::strerror(EACCES));
  EXPECT_EQ(ReadText(path), "the old text");
  EXPECT_FALSE(TemporaryLeft(folder.Path()));
}
