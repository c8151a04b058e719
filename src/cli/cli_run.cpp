/*
 * Starts the session's run, serves the window thread until it ends, then prints totals, failures
 * and file paths and picks the exit code. Two subscriptions connect it to the run: one moves the
 * progress bar, the other keeps a copy of the outcome, which most of the reporting after the wait
 * reads.
 */
#include "cli/cli_run.hpp"

#include <atomic>
#include <optional>

#include "cli/cli_interrupt.hpp"
#include "text/message_catalog.hpp"

namespace jhc {

int RunBatch(AppSession& session, CliDialogs& dialogs, CliEnvironment& env) {
  CliConsole& console = env.console;
  WindowThread& window = env.window;

  // The bar counts the items whose "下载完成！" line came, and the failures
  // among them.
  Subscription progress = session.subscribeProgress([&console](const RunProgressEvent& e) {
    if (e.progress != ItemProgress::Started) console.progress(e.finishedItems, e.totalItems, e.failedItems);
  });
  std::optional<RunOutcome> outcome;
  // Subscribed before the run starts, so its ending cannot be missed; outcome stays empty if none
  // is announced.
  const Subscription ended = session.subscribeOutcome([&outcome](const RunOutcome& o) { outcome = o; });

  // Set ahead of the start, so a stop finds its question answered: Yes ends the run and still
  // writes the gathered rows, where Cancel would let it go on.
  dialogs.setQuestionAnswer(MessageAnswer::Yes);
  switch (session.generatePackage()) {
    case GenerateResult::Started:
      break;
    case GenerateResult::EmptyList:
      console.error(TrGbk("the item list is empty: nothing to collect (give ADDRESS arguments or --import FILE)"));
      return kExitNothingRun;
    case GenerateResult::TooManyItems:
    case GenerateResult::NoPictureFolder:
    case GenerateResult::PackagePathIsFolder:
    case GenerateResult::AlreadyRunning:
    case GenerateResult::ListingUnderWay:
      // Its message box has said why.
      console.endProgress();
      return kExitNothingRun;
  }
  // Counted only after the start, because BatchRun first drops rows without an item ID: 10 rows, 2
  // of them without one, show 0 of 8.
  console.progress(0, static_cast<long>(session.itemList().rowCount()), 0);

  std::atomic<bool> interrupted{false};
  {
    CliInterrupt interrupt([&] {
      // exchange returns the old value, so only the first interrupt posts a stop.
      if (interrupted.exchange(true)) return;
      // "停止" is a click on the window thread; the question is answered "是".
      window.post([&session, &console] {
        console.error(TrGbk("interrupted: stopping the run and writing the items collected so far"));
        session.stopRun();
      });
    });
    // The second test ends the wait even when no outcome arrived.
    env.runUntil([&] { return outcome.has_value() || !session.isRunning(); });
  }
  // Unsubscribed first, so no late event redraws the bar among the totals.
  progress.reset();
  console.endProgress();

  const CompletionWindow& completion = session.completion();
  console.result(completion.totalLabel());
  console.result(completion.doneLabel());
  console.result(completion.failedLabel());
  console.result(completion.partialLabel());
  if (completion.showsLongTitleLabel()) console.result(completion.longTitleLabel());
  if (!completion.summary().note.empty()) console.result(completion.summary().note);
  // Each failed item on a line of its own, also when quiet, for scripts.
  if (outcome)
    for (const FailedItem& f : outcome->failures) console.result(FailedItemLine(f, outcome->totalItems));
  // True only if outcome holds a value, which the dereferences after the early return below rely
  // on.
  const bool written = outcome && outcome->written;
  if (written)
    console.result(TrGbk("Package: %1", {outcome->csvPath}));
  else
    console.error(TrGbk("the package could not be written to %1", {outcome ? outcome->csvPath : std::string()}));
  if (outcome && !outcome->rescuePath.empty()) {
    console.error(TrGbk("its rows are in %1", {outcome->rescuePath}));
    console.result(TrGbk("Rescue copy: %1", {outcome->rescuePath}));
  }
  if (outcome && !outcome->rescueError.empty())
    console.error(TrGbk("the rows could not be rescued: %1", {outcome->rescueError}));
  // The run's log file, with the package, for the seller to keep or send.
  if (outcome && !outcome->logPath.empty()) console.result(TrGbk("Run log: %1", {outcome->logPath}));
  if (outcome && !outcome->logError.empty())
    console.error(TrGbk("the run's log file could not be written: %1", {outcome->logError}));
  if (outcome && !outcome->zipError.empty()) console.error("--zip: " + outcome->zipError);
  // An ending without writing leaves csvPath empty, which tells it from a failed write.
  if (!written) return outcome && !outcome->csvPath.empty() ? kExitNotWritten : kExitNothingRun;
  const RunCollected collected = CollectedOf(*outcome);
  if (collected == RunCollected::None) console.result(NothingCollectedLine(*outcome));
  // A zip error outranks the item counts, even when nothing was collected.
  if (!outcome->zipError.empty()) return kExitIncomplete;
  // Of 10 items, 10 done is Every, 7 is Some and 0 is None.
  switch (collected) {
    case RunCollected::Every:
      return kExitPackageWritten;
    case RunCollected::Some:
      return kExitItemsFailed;
    case RunCollected::None:
      return kExitNothingRun;
  }
  return kExitNothingRun;
}

}  // namespace jhc
