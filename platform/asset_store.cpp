/*
 * Finds embedded files by comparing paths across the mounted tables, one after another. Read hands
 * out a view into the table's own bytes and copies nothing.
 */
#include "platform/asset_store.h"

#include <algorithm>

namespace platform {

void AssetStore::Mount(EmbeddedFiles files) {
  tables_.push_back(files);
}

common::Result<std::span<const unsigned char>> AssetStore::Read(std::string_view path) const {
  // Going backwards from the newest table lets the first match be the latest mount.
  for (auto t = tables_.rbegin(); t != tables_.rend(); ++t) {
    for (size_t i = 0; i < t->count; ++i) {
      const EmbeddedFile& f = t->files[i];
      if (path == f.path) return std::span<const unsigned char>(f.begin, f.end);
    }
  }
  return common::Fail("asset not found: " + std::string(path));
}

bool AssetStore::Has(std::string_view path) const {
  return Read(path).has_value();
}

std::vector<std::string> AssetStore::List(std::string_view folder) const {
  std::vector<std::string> out;
  for (const EmbeddedFiles& t : tables_) {
    for (size_t i = 0; i < t.count; ++i) {
      std::string_view p = t.files[i].path;
      if (p.substr(0, folder.size()) == folder) out.emplace_back(p);
    }
  }
  std::sort(out.begin(), out.end());
  // unique drops only neighbouring duplicates, so the sort must come first.
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace platform
