// A data header.
