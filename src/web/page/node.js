// The node build reads its wasm from the real file system: node's fetch takes no file paths.
var fetch;
