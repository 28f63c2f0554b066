#include "engine/core/ObjectRegistry.h"

#include <vector>

namespace engine {
namespace {

struct Table {
  std::vector<uint32_t> generations;  // current generation per slot; even = free, odd = live
  std::vector<uint32_t> freeSlots;
  uint32_t live = 0;
};

// Intentionally never destroyed: references held by static objects may be read during
// program exit, after ordinary statics have gone.
Table& GetTable() {
  static Table* table = new Table();
  return *table;
}

}  // namespace

ObjectRegistry::Id ObjectRegistry::Acquire() {
  Table& t = GetTable();
  uint32_t slot;
  if (!t.freeSlots.empty()) {
    slot = t.freeSlots.back();
    t.freeSlots.pop_back();
  } else {
    slot = static_cast<uint32_t>(t.generations.size());
    t.generations.push_back(0);
  }
  uint32_t& gen = t.generations[slot];
  ++gen;
  if (gen % 2 == 0) ++gen;  // wrapped: skip to the next odd value
  ++t.live;
  return {slot, gen};
}

void ObjectRegistry::Release(Id id) {
  Table& t = GetTable();
  if (!IsAlive(id)) return;
  ++t.generations[id.slot];
  if (t.generations[id.slot] == 0) t.generations[id.slot] = 2;  // never read 0 as a generation
  t.freeSlots.push_back(id.slot);
  --t.live;
}

bool ObjectRegistry::IsAlive(Id id) {
  const Table& t = GetTable();
  return id.generation != 0 && id.slot < t.generations.size() &&
         t.generations[id.slot] == id.generation;
}

uint32_t ObjectRegistry::LiveCount() { return GetTable().live; }

}  // namespace engine
