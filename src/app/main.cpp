// Entry point; the launch flags and the frame loop are assembled here.
int main() { return 0; }
