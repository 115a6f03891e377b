* A model of six layers with leaky vertical area elements between them
* (the varel script test's, saved), then a solution file of fewer layers
* (a damaged copy of a saved model) read over it: the file's reference
* points, and the kinds of its contours that it does not carry, are those
* of the file alone, never the six-layer model's, so that no table names a
* layer below those in use; the model saved from it reads back.
READ
S
six_layers.sol
READ
S
fewer_layers.sol
CHECK
HEAD 10 10
RETU
SAVE
S
again.sol
READ
S
again.sol
