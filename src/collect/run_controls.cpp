#include "collect/run_controls.hpp"

namespace jhc {

void RunControls::setRunning() { setBusy(true); }

void RunControls::setIdle() { setBusy(false); }

void RunControls::setListing(bool listing) {
  m_listing = listing;
  setBusy(m_running);
}

void RunControls::setBusy(bool running) {
  m_running = running;
  RunControlState s = m_state;
  s.generateEnabled = !running && !m_listing;
  s.pauseEnabled = running;
  s.stopEnabled = running;
  s.addToListEnabled = s.importEnabled = s.changeEnabled = s.listEnabled = s.deleteEnabled = s.clearEnabled = !running;
  if (s == m_state) return;
  m_state = std::move(s);
  notify();
}

void RunControls::setPause(PauseState pause) {
  if (pause == m_state.pause) return;
  m_state.pause = pause;
  m_state.pauseCaption = pause == PauseState::Paused ? kResumeCaption : kPauseCaption;
  notify();
}

void RunControls::notify() { m_changed.emit(m_state); }

}  // namespace jhc
