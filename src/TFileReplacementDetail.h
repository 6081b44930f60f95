#ifndef GRIDCLIP_TFILEREPLACEMENTDETAIL_H
#define GRIDCLIP_TFILEREPLACEMENTDETAIL_H

// A seam of TFileReplacement for the tests; not installed.

namespace gridclip_file_detail {

// Every rename a commit makes goes through this function (the C library's `rename` unless a
// test puts another in its place), so that a test can make the n-th one fail.
extern int (*RenameFile)(const char* ChrFrom, const char* ChrTo);

}  // namespace gridclip_file_detail

#endif
