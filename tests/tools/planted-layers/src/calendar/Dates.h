// The calendar may include itself.
