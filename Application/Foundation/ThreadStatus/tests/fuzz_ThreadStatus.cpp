// Registrations, reports and notes as the service's clients may send them, in any order and of
// any content: names and notes without terminator, unknown ids, statuses out of range.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Application/Foundation/ThreadStatus/ThreadStatus.h"

namespace {

class Table : public CThreadStatus {
 public:
  using CThreadStatus::FormatThreadDiagnostic;
  using CThreadStatus::FormatThreadInformations;
  using CThreadStatus::GetRegisteredQuantity;
  using CThreadStatus::GetThreadDiagnostic;
  using CThreadStatus::ReadStatus;
};

// Turns the fuzz data into values. Once the data runs out each further byte is 0, so a record
// begun near the end is still completed and reads stay within the buffer.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  bool Empty() const { return m_position >= m_size; }
  uint8_t Byte() { return Empty() ? 0 : m_data[m_position++]; }
  // A text field filled with up to 300 characters: beyond 259 it has no terminator.
  void Text(WCHAR (&field)[THREAD_TEXT_LENGTH]) {
    std::memset(field, 0, sizeof field);
    // Two bytes can add up to 510, and the loop stops at the field's 260 units. A sum of 260 or
    // more thus leaves no terminator.
    size_t length = Byte() + Byte();
    // Setting this bit keeps the character from being 0, so the text cannot end before its length.
    char16_t c = static_cast<char16_t>(Byte() | 0x20);
    for (size_t i = 0; i < length && i < THREAD_TEXT_LENGTH; ++i) field[i] = static_cast<WCHAR>(c + (i % 3));
  }
  SThreadInformations Thread() {
    SThreadInformations record;
    // Four thread ids make repeated registrations and successful removals likely.
    record.dwThreadID = Byte() % 4;
    Text(record.szThreadName);
    return record;
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_position = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Table table;
  Input input(data, size);
  // Each pass takes at least one byte, so the loop ends.
  while (!input.Empty()) {
    switch (input.Byte() % 8) {
      case 0:
        table.Register(input.Thread());
        break;
      case 1:
        table.Unregister(input.Thread());
        break;
      case 2: {
        // Stored first because the evaluation order of call arguments is not fixed, and both
        // values consume input.
        unsigned long id = input.Byte() % 8;
        // Covers the five valid statuses, 0 to 4, and the refused 5 and 6.
        table.SetStatus(id, static_cast<CStatus::eStatus>(input.Byte() % 7));
        break;
      }
      case 3: {
        unsigned long id = input.Byte() % 8;
        WCHAR note[THREAD_TEXT_LENGTH];
        input.Text(note);
        table.SetNote(id, input.Byte() % 5 ? note : nullptr);
        break;
      }
      case 4: {
        unsigned long next = 0, thread = input.Byte() % 4, previous = input.Byte() % 8;
        table.GetNextStatusID(thread, previous, next);
        break;
      }
      case 5: {
        // May exceed the number of registrations, which exercises the answer for a missing row.
        unsigned long index = input.Byte() % 6;
        table.ReadStatus(index, input.Byte() % 2);
        break;
      }
      case 6: {
        unsigned long index = input.Byte() % 6;
        Table::SDiagnostic diagnostic;
        // The record is formatted only after a successful read.
        if (table.GetThreadDiagnostic(index, diagnostic)) table.FormatThreadDiagnostic(diagnostic);
        break;
      }
      default:
        table.FormatThreadInformations(input.Thread());
        break;
    }
  }
  return 0;
}
