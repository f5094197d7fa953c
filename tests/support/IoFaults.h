#pragma once
// A file layer for tests only, stacked under the data file's own layers: it fails the Nth write or
// sync of any file, once or from then on, and slows every write down so that a test can interrupt
// an operation. The program never carries it; tests link it (bramblet_iofaults), and the test
// build of the program bramblet-slow-io installs it at start.

namespace bramblet::iofaults {

enum class Op { Write, Sync };

/// Puts the layer under every later database connection (idempotent). It must come before the
/// first Database opens a file, since the scrambled-header layer stacks on the default of its
/// moment; linking this library installs it before main.
void install();

/// Arms a fault: the `nth` (1-based) call of `op` from now on fails with an I/O error; with
/// `persistent` every later call of that kind fails as well.
void arm(Op op, int nth, bool persistent);
void disarm();
/// How many calls have failed since the last arm().
int injected();
/// Sleeps this many microseconds in every write (0 = off). install() reads the starting value
/// from the environment variable BRAMBLET_TEST_IO_DELAY_US.
void setWriteDelayMicros(int micros);

} // namespace bramblet::iofaults
