// Message dispatch to 1, 10 and 100 listeners; an UpdateMgr pump of 100 actions; table
// unscrambling (ByteDecrypt) throughput.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "client/core/MessageManager.h"
#include "client/core/UpdateMgr.h"
#include "client/util/BlackTortoise.h"

namespace {

// Adds nothing to its base; each run of BM_Dispatch builds its own on the stack.
struct Bus : tesmaru::MessageManager {};
struct Pumps : tesmaru::UpdateMgr {};

// A listener that does next to no work, so the measured time is mostly that of the dispatch or the
// pump.
struct Counter {
  std::int64_t hits = 0;
  void OnMsg(const tesmaru::MessageManager::Payload& objs) { hits += static_cast<std::int64_t>(objs.size()); }
  void Tick() { ++hits; }
};

void BM_Dispatch(benchmark::State& state) {
  Bus bus;
  // Sized in full before binding: the handlers hold pointers to the elements, so the vector must
  // not grow afterwards.
  std::vector<Counter> listeners(static_cast<std::size_t>(state.range(0)));
  for (auto& l : listeners) {
    bus.RegisterActionByMsgType("Msg.GlobalMsg.kUpdateMoneyMsg",
                                tesmaru::MessageManager::Handler::Bind<&Counter::OnMsg>(&l, "Counter.OnMsg"));
  }
  const tesmaru::MessageManager::Payload payload{1};
  for (auto _ : state) bus.DispatchMsgByType("Msg.GlobalMsg.kUpdateMoneyMsg", payload);
  benchmark::DoNotOptimize(listeners.front().hits);
  // An item is one handler call: 1000 iterations with 100 listeners count as 100,000.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Dispatch)->Arg(1)->Arg(10)->Arg(100);

void BM_UpdatePump100(benchmark::State& state) {
  Pumps pumps;
  std::vector<Counter> actions(100);
  for (auto& a : actions) pumps.RegisterUpdateAction(engine::Action::Bind<&Counter::Tick>(&a, "Counter.Tick"));
  for (auto _ : state) pumps.Update();
  benchmark::DoNotOptimize(actions.back().hits);
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_UpdatePump100);

void BM_ByteDecrypt(benchmark::State& state) {
  std::vector<std::uint8_t> table(static_cast<std::size_t>(state.range(0)));
  // Fills the table with a repeatable pattern, 7, 38, 69 and so on modulo 256. As 31 is odd, each
  // run of 256 bytes holds every byte value once.
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<std::uint8_t>(i * 31 + 7);
  for (auto _ : state) {
    std::string text = tesmaru::BlackTortoise::ByteDecrypt(table);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
// Table sizes of 4096 and 262,144 bytes.
BENCHMARK(BM_ByteDecrypt)->Arg(4 << 10)->Arg(256 << 10);

}  // namespace
