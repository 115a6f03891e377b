* A plot window and a grid placed near (0, 0) before any position of the
* model, as the desktop program places them at its start: the first
* position at map coordinates fixes the origin, and they are taken along
* to it without a word (they are no positions of the model), the window
* in the steps single precision holds 6,000 km from the model.
WIND -500.25 -500.75 500.25 500.75
GRID
HEAD
GRID 4
REFE
498000 6000000 30
RETU
WIND
WELL
GIVE
498100.25 6000050.75 100 0.2
RETU
