#pragma once
// The built-in, read-only asset store: files compiled into the executable at
// build time (see cmake/EmbedAssets.cmake) and read back by their relative path.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace platform {

struct EmbeddedFile {
  const char* path;
  const unsigned char* begin;
  const unsigned char* end;
};

struct EmbeddedFiles {
  const EmbeddedFile* files;
  size_t count;
};

class AssetStore {
 public:
  AssetStore() = default;
  explicit AssetStore(EmbeddedFiles files) { Mount(files); }

  // Mount adds a table of files; a later table wins for a path both hold.
  void Mount(EmbeddedFiles files);

  common::Result<std::span<const unsigned char>> Read(std::string_view path) const;
  bool Has(std::string_view path) const;
  // List returns the paths below a folder ("audio/"), sorted.
  std::vector<std::string> List(std::string_view folder) const;

 private:
  std::vector<EmbeddedFiles> tables_;
};

}  // namespace platform
