#include "collect/run_controls.hpp"

namespace jhc {

void RunControls::setRunning() {
  RunControlState s = m_state;
  s.generateEnabled = false;
  s.pauseEnabled = true;
  s.stopEnabled = true;
  s.addToListEnabled = s.importEnabled = s.changeEnabled = s.listEnabled = s.deleteEnabled = s.clearEnabled = false;
  if (s == m_state) return;
  m_state = std::move(s);
  notify();
}

void RunControls::setIdle() {
  RunControlState s = m_state;
  s.generateEnabled = true;
  s.pauseEnabled = false;
  s.stopEnabled = false;
  s.addToListEnabled = s.importEnabled = s.changeEnabled = s.listEnabled = s.deleteEnabled = s.clearEnabled = true;
  if (s == m_state) return;
  m_state = std::move(s);
  notify();
}

void RunControls::setPauseCaption(std::string caption) {
  if (caption == m_state.pauseCaption) return;
  m_state.pauseCaption = std::move(caption);
  notify();
}

void RunControls::notify() {
  for (const Listener& l : m_listeners) l(m_state);
}

}  // namespace jhc
