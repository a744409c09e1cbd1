// Item identifier lists: made from paths and turned back, walked, cut,
// copied and combined; lists that name no path are refused.
#include <gtest/gtest.h>
#include <shlobj.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "../../kernel/tests/shortscratchdir.h"

namespace {

// The deleter makes a List release its list with ILFree.
struct FreeList {
  void operator()(LPITEMIDLIST list) const { ILFree(list); }
};
using List = std::unique_ptr<ITEMIDLIST, FreeList>;

std::string pathOf(LPCITEMIDLIST list) {
  // The buffer is seeded so that a refusal leaving it alone would show "unchanged"; "(none: )"
  // means it was cleared.
  char path[MAX_PATH] = "unchanged";
  if (!SHGetPathFromIDListA(list, path)) return "(none: " + std::string(path) + ")";
  return path;
}

// Counts items up to the terminator; a null list has 0.
int itemCount(LPCITEMIDLIST list) {
  int count = 0;
  for (LPCITEMIDLIST at = list; at && at->mkid.cb != 0; at = ILGetNext(at)) ++count;
  return count;
}

class ItemIdList : public ::testing::Test {
 protected:
  // The scratch folder holds a.txt, sub and sub/b.txt for every test.
  void SetUp() override {
    dir.write("a.txt", "x");
    std::filesystem::create_directory(dir.path() / "sub");
    dir.write("sub/b.txt", "y");
  }
  ScratchDir dir;
};

TEST_F(ItemIdList, PathsComeBackFromTheirLists) {
  for (const std::string& path : {dir.str(), dir / "a.txt", dir / "sub", dir / "sub/b.txt", std::string("/")}) {
    List list(ILCreateFromPathA(path.c_str()));
    ASSERT_TRUE(list) << path;
    EXPECT_EQ(pathOf(list.get()), path);
    // The size covers at least the first item and the 2-byte terminator.
    EXPECT_GE(ILGetSize(list.get()), 2u + list->mkid.cb);
  }
  // A relative path is taken from the current folder; the Windows spelling too.
  char current[MAX_PATH] = {};
  // The current folder is restored before asserting, so a failure does not leave the process in
  // the scratch folder.
  GetCurrentDirectoryA(sizeof current, current);
  SetCurrentDirectoryA(dir.str().c_str());
  List relative(ILCreateFromPathA("sub\\b.txt"));
  SetCurrentDirectoryA(current);
  ASSERT_TRUE(relative);
  // The relative path's backslash comes back as '/'.
  EXPECT_EQ(pathOf(relative.get()), dir / "sub/b.txt");
}

TEST_F(ItemIdList, MissingPlacesAndForeignListsAreRefused) {
  SetLastError(0);
  // A path that does not exist gives no list and sets a last error.
  EXPECT_EQ(ILCreateFromPathA((dir / "gone.txt").c_str()), nullptr);
  EXPECT_NE(GetLastError(), 0u);
  EXPECT_EQ(ILCreateFromPathA(""), nullptr);
  EXPECT_EQ(ILCreateFromPathA(nullptr), nullptr);

  // The desktop (the empty list) and items of another kind name no path.
  alignas(2) BYTE desktop[2] = {0, 0};
  // The kind byte 0x1f is none of the kinds 1 to 3.
  alignas(2) BYTE foreign[8] = {6, 0, 0x1f, 'x', 'y', 0, 0, 0};
  // The room for the name is 3 bytes and the last of them is 'b'.
  alignas(2) BYTE unended[8] = {6, 0, 1, '/', 'a', 'b', 0, 0};  // a name without its NUL
  for (BYTE* bytes : {desktop, foreign, unended})
    EXPECT_EQ(pathOf(reinterpret_cast<LPCITEMIDLIST>(bytes)), "(none: )");
  EXPECT_EQ(pathOf(nullptr), "(none: )");
  // A call with no buffer at all is refused too.
  EXPECT_FALSE(SHGetPathFromIDListA(nullptr, nullptr));
}

TEST_F(ItemIdList, ListsAreWalkedCutCopiedAndCombined) {
  List folder(ILCreateFromPathA((dir / "sub").c_str()));
  List file(ILCreateFromPathA((dir / "sub/b.txt").c_str()));
  ASSERT_TRUE(folder && file);
  // The file's list has one item more than its folder's.
  EXPECT_EQ(itemCount(file.get()), itemCount(folder.get()) + 1);
  EXPECT_TRUE(ILIsParent(folder.get(), file.get(), TRUE));
  EXPECT_FALSE(ILIsParent(file.get(), folder.get(), FALSE));
  // A list is not its own parent.
  EXPECT_FALSE(ILIsParent(folder.get(), folder.get(), FALSE));

  // The file's last item is its list relative to the folder.
  LPITEMIDLIST last = ILFindLastID(file.get());
  // The last item, up to the file list's terminator, is itself a one-item list; combined with the
  // folder's list, it gives the file's bytes again.
  List combined(ILCombine(folder.get(), last));
  ASSERT_TRUE(combined);
  EXPECT_TRUE(ILIsEqual(combined.get(), file.get()));
  EXPECT_EQ(ILGetSize(combined.get()), ILGetSize(file.get()));

  List copy(ILClone(file.get()));
  ASSERT_TRUE(copy);
  EXPECT_NE(copy.get(), file.get());
  ASSERT_TRUE(ILRemoveLastID(copy.get()));
  EXPECT_TRUE(ILIsEqual(copy.get(), folder.get()));
  EXPECT_EQ(pathOf(copy.get()), dir / "sub");
  // Removes items until removal reports the list empty.
  while (ILRemoveLastID(copy.get())) {
  }
  EXPECT_TRUE(ILIsEmpty(copy.get()));
  // Only the 2-byte terminator remains.
  EXPECT_EQ(ILGetSize(copy.get()), 2u);

  List first(ILCloneFirst(file.get()));
  ASSERT_TRUE(first);
  EXPECT_EQ(itemCount(first.get()), 1);
  // The first item of every path's list here is the root "/".
  EXPECT_EQ(pathOf(first.get()), "/");

  // Null lists: nothing to measure, walk or combine.
  EXPECT_EQ(ILGetSize(nullptr), 0u);
  EXPECT_EQ(ILGetNext(nullptr), nullptr);
  EXPECT_EQ(ILCombine(nullptr, nullptr), nullptr);
  EXPECT_FALSE(ILIsEqual(nullptr, file.get()));
  // With one side null, the result is a copy of the other.
  List alone(ILCombine(nullptr, file.get()));
  EXPECT_TRUE(ILIsEqual(alone.get(), file.get()));
}

}  // namespace
