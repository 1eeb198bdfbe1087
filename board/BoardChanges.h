// What a board operation changed, as a list of small records, so that the screen can follow the
// model without the model knowing about sprites. The list has a fixed capacity; when it fills up
// it hands its records to its sink and starts again, so an operation of any length needs no heap.
#pragma once

#include <cstdint>

struct BoardChange {
  enum Kind : uint8_t {
    FillMarksHidden,  // cell: how many uncovered-cell markers were placed (now hidden)
    Sound,            // arg: BoardChange::Sound...
    StrokeBegun,      // colour: the stroke's colour; cell: where it starts
    Drawing,          // the step was taken (cursor back to full)
    Blocked,          // the step was refused (cursor faded)
    LinkDrawn,        // cell: the cell the flow leaves; arg: direction 1 left, 2 right, 3 up, 4 down
    LinkRemoved,      // cell: its pipe and bend go (it leads nowhere now)
    CellCovered,      // cell, colour: the cell is covered by that colour's flow
    CellCleared,      // cell: pipe, bend and cover gone
    BendShown,        // cell, colour; arg: 0 left-down, 1 left-up, 2 up-right, 3 right-down
    BendHidden,       // cell: straight through
    DotsShown,        // colour: both dots of the colour are shown
    HeadShown,        // colour, cell: the head marker shows on the cell
    HeadMoved,        // colour, cell: the head marker moves to the cell (shown or not)
    HeadHidden,       // colour
    Cut,              // colour: the flow cut; cell: where
    PairJoined,       // colour: both dots joined at the end of a stroke (the pop)
    MovesCounted,     // cell: the new move count
    FillMarked,       // arg: marker index; cell: the uncovered cell it marks
    Solved,           // every pair joined and every cell covered
  };
  enum SoundId : uint8_t { ConnectStart, ConnectEnd };

  uint8_t kind;
  int8_t colour;
  int8_t arg;
  int16_t cell;
};

class BoardChanges {
 public:
  static constexpr int kCapacity = 128;
  // Receives the records in order whenever the list is full and on flush().
  using Sink = void (*)(void* context, const BoardChange* list, int count);

  // Without a sink the list keeps its first kCapacity records and notes that it overflowed.
  explicit BoardChanges(Sink sink = nullptr, void* context = nullptr)
      : m_sink(sink), m_context(context) {}

  void add(uint8_t kind, int colour = -1, int cell = -1, int arg = 0) {
    if (m_nCount == kCapacity) {
      if (!m_sink) {
        m_bOverflow = true;
        return;
      }
      flush();
    }
    m_list[m_nCount++] = BoardChange{kind, int8_t(colour), int8_t(arg), int16_t(cell)};
  }
  // Hands what is left to the sink.
  void flush() {
    if (m_sink && m_nCount > 0) m_sink(m_context, m_list, m_nCount);
    if (m_sink) m_nCount = 0;
  }

  int size() const { return m_nCount; }
  const BoardChange& operator[](int i) const { return m_list[i]; }
  bool overflowed() const { return m_bOverflow; }

 private:
  Sink m_sink;
  void* m_context;
  BoardChange m_list[kCapacity];
  int m_nCount = 0;
  bool m_bOverflow = false;
};
