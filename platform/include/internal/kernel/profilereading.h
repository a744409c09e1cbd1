// Lets a run of profile reads look at each file once.
//
// Every profile read checks that its file is unchanged (a stat) before it
// answers from the parsed copy, so a start that reads dozens of options pays
// a stat per option. While a reading is open on a thread, that thread's reads
// of a file answer from the copy its first read in the reading took: the
// options of one load come from one state of the file, which is looked at
// once. A write or flush of the thread drops the copies, so that later reads
// see it. Readings nest: the outermost one ends the copies.
#pragma once

namespace win32 {

class ProfileReading {
 public:
  ProfileReading();
  ~ProfileReading();
  ProfileReading(const ProfileReading&) = delete;
  ProfileReading& operator=(const ProfileReading&) = delete;
};

}  // namespace win32
