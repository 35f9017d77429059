// Linked against one library and nothing else: what the program needs at run
// time is what that library's link interface brings.
int main() { return 0; }
