#!/bin/sh
# Regenerates the built-in calendar tables from data/ (the outputs are committed).
set -eu
cd "$(dirname "$0")/.."
T=src/calendar/tables
python3 tools/almanac/derive_almanac_table.py data/almanac $T/AlmanacTable.cpp $T/AlmanacDerivation.tsv
python3 tools/tables/generate_era_tables.py data/eras/eras.tsv $T/EraTables.cpp
python3 tools/tables/generate_location_table.py data/places/places.tsv $T/LocationTable.cpp
